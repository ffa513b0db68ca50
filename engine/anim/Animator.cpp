/*
 * Runs a controller's layers as independent state machines over one shared set of parameters. Game
 * code writes parameters or asks for a state; each step then moves a layer's clocks on and, when
 * no blend is under way, looks for a transition to start. Requested changes and fired transitions
 * both end in begin, which either cuts to the target or opens a blend. The controller has to be
 * set first, since parameters and layers exist only from then on.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Debug.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
const char* typeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "Float";
    case AnimatorParameterType::Int:
        return "Int";
    case AnimatorParameterType::Bool:
        return "Bool";
    default:
        return "Trigger";
    }
}
} // namespace

// Rebuilds all runtime state from the description. Each LayerRun holds a raw pointer to its layer
// description, so controller_ must keep the controller alive as long as layers_ is in use. A null
// controller leaves no parameters and no layers. Clearing warned_ lets a problem be reported again
// under the new controller.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    params_.entries.clear();
    layers_.clear();
    warned_.clear();
    if (!controller_) return;
    for (auto& p : controller_->parameters())
        params_.entries[p.name] = {p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
    for (auto& l : controller_->layers()) {
        LayerRun run;
        run.desc = &l;
        run.weight = l.defaultWeight;
        // This is -1 when the default state's name is not among the layer's states; stepLayer then
        // leaves the layer alone until play gives it a state.
        run.current = l.findState(l.defaultState);
        layers_.push_back(run);
    }
}

// ---------------------------------------------------------------------------------------------------
// Parameters.

void Animator::warnOnce(std::string_view name, std::string text) const {
    // The key, not the text, decides whether a message is a repeat, so a parameter is reported
    // once whatever goes wrong with it. Callers prefix layer and state keys to keep them apart
    // from parameter names.
    if (warned_.count(name)) return;
    warned_.emplace(name);
    Debug::logWarning(text);
}

// Looks a parameter up for the getters and setters, returning null after a warning when the name
// is missing or the kind does not fit. Float and Int are not converted into each other: setInteger
// on a Float parameter changes nothing, and getInteger on it gives 0. The getters are const, which
// is why params_ and warned_ are mutable.
AnimatorParameters::Entry* Animator::find(std::string_view name, AnimatorParameterType type,
                                          bool forWrite) const {
    auto it = params_.entries.find(name);
    if (it == params_.entries.end()) {
        warnOnce(name,
                 "Animator on '" + objectName() + "': parameter '" + std::string(name) + "' does not exist.");
        return nullptr;
    }
    const bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    const bool entryBoolish =
        it->second.type == AnimatorParameterType::Bool || it->second.type == AnimatorParameterType::Trigger;
    // A trigger reads like a bool; writing it as a bool is a mistake an engine points out.
    if (it->second.type != type && !(boolish && entryBoolish && !forWrite)) {
        warnOnce(name, "Animator on '" + objectName() + "': parameter '" + std::string(name) + "' is a " +
                           typeName(it->second.type) + ", not a " + typeName(type) + ".");
        return nullptr;
    }
    return &it->second;
}

void Animator::setFloat(std::string_view n, float v) {
    if (auto* e = find(n, AnimatorParameterType::Float, true)) e->f = v;
}
float Animator::getFloat(std::string_view n) const {
    auto* e = find(n, AnimatorParameterType::Float, false);
    return e ? e->f : 0.0f;
}
void Animator::setInteger(std::string_view n, int v) {
    if (auto* e = find(n, AnimatorParameterType::Int, true)) e->i = v;
}
int Animator::getInteger(std::string_view n) const {
    auto* e = find(n, AnimatorParameterType::Int, false);
    return e ? e->i : 0;
}
void Animator::setBool(std::string_view n, bool v) {
    if (auto* e = find(n, AnimatorParameterType::Bool, true)) e->b = v;
}
bool Animator::getBool(std::string_view n) const {
    auto* e = find(n, AnimatorParameterType::Bool, false);
    return e && e->b;
}
// The trigger stays set across frames until a transition that has it as a condition fires, or
// resetTrigger clears it.
void Animator::setTrigger(std::string_view n) {
    if (auto* e = find(n, AnimatorParameterType::Trigger, true)) e->b = true;
}
void Animator::resetTrigger(std::string_view n) {
    if (auto* e = find(n, AnimatorParameterType::Trigger, true)) e->b = false;
}

// ---------------------------------------------------------------------------------------------------
// Layers and states.

int Animator::getLayerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].desc->name == name) return static_cast<int>(i);
    return -1;
}

std::string Animator::getLayerName(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].desc->name : std::string();
}

float Animator::getLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}

// Weights are clamped, so 1.5 is stored as 1. Stepping does not read the weight: a layer at 0
// still advances and still uses up triggers.
void Animator::setLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < layerCount())
        layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
    else
        warnOnce("layer " + std::to_string(layer),
                 "Animator on '" + objectName() + "': there is no layer " + std::to_string(layer) + ".");
}

// The clock is passed in separately because the current and the incoming state each have their
// own. A state of -1, as for the next state outside a transition, gives an info with an empty
// name, which isName never matches.
AnimatorStateInfo Animator::info(const LayerRun& run, int state, float time) const {
    AnimatorStateInfo out;
    if (state < 0) return out;
    const AnimatorStateDesc& s = run.desc->states[state];
    out.name = s.name;
    out.normalizedTime = time;
    out.length = s.length;
    out.speed = s.speed;
    out.loop = s.loop;
    return out;
}

AnimatorStateInfo Animator::getCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return info(layers_[layer], layers_[layer].current, layers_[layer].time);
}

AnimatorStateInfo Animator::getNextStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return info(layers_[layer], layers_[layer].next, layers_[layer].nextTime);
}

bool Animator::isInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

// An explicit layer must itself contain the state; there is no fallback to another layer. Any
// negative layer searches from the first one up.
int Animator::resolveLayer(std::string_view state, int layer) const {
    if (layer >= 0) return layer < layerCount() && layers_[layer].desc->findState(state) >= 0 ? layer : -1;
    for (int i = 0; i < layerCount(); ++i)
        if (layers_[i].desc->findState(state) >= 0) return i;
    return -1;
}

// With no blend time the switch is immediate and also drops any blend under way. Otherwise the
// current state keeps its clock and goes on playing while the target comes in; a blend already
// running loses its incoming state and the timer restarts at 0.
void Animator::begin(LayerRun& run, int target, float seconds, float normalizedTime) {
    if (seconds <= 0.0f) {
        run.current = target;
        run.time = normalizedTime;
        run.next = -1;
        return;
    }
    run.next = target;
    run.nextTime = normalizedTime;
    run.elapsed = 0.0f;
    run.duration = seconds;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    crossFade(state, 0.0f, layer, normalizedTime);
}

void Animator::crossFade(std::string_view state, float seconds, int layer, float normalizedTime) {
    const int l = resolveLayer(state, layer);
    if (l < 0) {
        warnOnce("state " + std::string(state), "Animator on '" + objectName() + "': state '" +
                                                    std::string(state) + "' could not be found.");
        return;
    }
    LayerRun& run = layers_[l];
    begin(run, run.desc->findState(state), seconds, normalizedTime);
}

// ---------------------------------------------------------------------------------------------------
// Advancing.

bool Animator::holds(const AnimatorCondition& c) const {
    auto it = params_.entries.find(c.parameter);
    if (it == params_.entries.end()) return false;
    const auto& e = it->second;
    const float value = e.type == AnimatorParameterType::Float ? e.f
                        : e.type == AnimatorParameterType::Int ? static_cast<float>(e.i)
                                                               : (e.b ? 1.0f : 0.0f);
    switch (c.mode) {
    case AnimatorConditionMode::Greater:
        return value > c.threshold;
    case AnimatorConditionMode::Less:
        return value < c.threshold;
    case AnimatorConditionMode::Equals:
        return value == c.threshold;
    case AnimatorConditionMode::NotEqual:
        return value != c.threshold;
    case AnimatorConditionMode::IsTrue:
        return value != 0.0f;
    case AnimatorConditionMode::IsFalse:
        return value == 0.0f;
    }
    return false;
}

// Compares the clock before and after this step. With an exit time of 0.75 on a looping state,
// going from 1.6 to 1.8 takes the floor from 0 to 1 and passes; going on to 1.9 leaves it at 1 and
// fails. Conditions that become true just after the exit point therefore wait for the next cycle,
// whereas a state that does not loop passes on any step after its exit time.
bool Animator::exitTimeReached(const AnimatorTransition& t, const LayerRun& run, float before) const {
    if (!t.hasExitTime) return true;
    const float now = run.time;
    if (now < t.exitTime) return false;
    if (!run.desc->states[run.current].loop) return true;
    // A looping state offers its exit time once per cycle: exitTime, exitTime + 1, ...
    return std::floor(now - t.exitTime) > std::floor(before - t.exitTime) || before < t.exitTime;
}

void Animator::stepLayer(LayerRun& run, float dt) {
    if (run.current < 0) return;
    auto advance = [&](int state, float& time) {
        const AnimatorStateDesc& s = run.desc->states[state];
        // Clocks count cycles, not seconds: 0.5 s of a 2 s state at speed 1 adds 0.25. They are
        // not wrapped, because exit times need the whole cycles. A state without length counts a
        // full cycle per step, which avoids dividing by zero.
        time += s.length > 0.0f ? dt * s.speed / s.length : 1.0f;
    };
    const float before = run.time;
    advance(run.current, run.time);
    if (run.next >= 0) {
        advance(run.next, run.nextTime);
        run.elapsed += dt;
        if (run.elapsed >= run.duration) {
            // The incoming state has been advancing during the blend, so its clock is carried
            // over; restarting it would make the pose jump.
            run.current = run.next;
            run.time = run.nextTime;
            run.next = -1;
        }
        return; // a transition under way is not interrupted
    }
    const std::string& currentName = run.desc->states[run.current].name;
    // Tries one transition and starts it if everything allows. Triggers are cleared only after the
    // last check has passed, so one set early survives until the exit time comes. As parameters
    // are shared, layers stepped later no longer see a trigger used here.
    auto fire = [&](const AnimatorTransition& t) {
        if (t.conditions.empty() && !t.hasExitTime) return false; // it would fire on every frame
        const int target = run.desc->findState(t.to);
        if (target < 0) return false;
        const bool any = t.from == AnimatorController::kAnyState;
        // Without this, a bool that stays true would restart the target again and again from the
        // any-state transition. A transition from a named state to itself is not held back.
        if (any && target == run.current && !t.canTransitionToSelf) return false;
        if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](auto& c) { return holds(c); }))
            return false;
        if (!exitTimeReached(t, run, before)) return false;
        for (auto& c : t.conditions)
            if (auto it = params_.entries.find(c.parameter);
                it != params_.entries.end() && it->second.type == AnimatorParameterType::Trigger)
                it->second.b = false;
        begin(run, target, t.duration, 0.0f);
        return true;
    };
    // Any-state transitions take priority over the current state's own, and within each group the
    // one added first wins. At most one starts per step.
    for (auto& t : run.desc->transitions)
        if (t.from == AnimatorController::kAnyState && fire(t)) return;
    for (auto& t : run.desc->transitions)
        if (t.from == currentName && fire(t)) return;
}

void Animator::step(float seconds) {
    const float dt = seconds * speed;
    for (auto& run : layers_)
        stepLayer(run, dt);
}

void Animator::Update() {
    step(Time::deltaTime());
}

// As a friend of Animator, this struct can name the private params_ and hand its member pointer to
// the registration below, which sits outside the class.
struct AnimatorRegistration {
    static constexpr auto params = &Animator::params_;
};

} // namespace engine

using engine::Animator;
using engine::AnimatorParameters;

// Resolves a parameter name to the live value of its kind, with triggers shown as bools. The
// pointer leads into the map entry, so it holds only until setController clears the entries.
// Unknown names give false.
DT_REGISTER(AnimatorParameters, void) {
    c.keyedFields([](AnimatorParameters& p, std::string_view name, engine::Cursor& out) {
        auto it = p.entries.find(name);
        if (it == p.entries.end()) return false;
        auto& e = it->second;
        auto& reg = engine::Registry::instance();
        switch (e.type) {
        case engine::AnimatorParameterType::Float:
            out = {&e.f, &reg.typeOf<float>()};
            break;
        case engine::AnimatorParameterType::Int:
            out = {&e.i, &reg.typeOf<int>()};
            break;
        default:
            out = {&e.b, &reg.typeOf<bool>()};
            break;
        }
        return true;
    });
}

DT_REGISTER(Animator, engine::Behaviour) {
    // Parameters written in the game's Update are seen by the machine in the same frame.
    c.executionOrder(10000);
    DT_FIELDS(c, speed);
    c.field("params", engine::AnimatorRegistration::params);
    // These properties show layer 0 only. Without a controller they read as an empty name, time 0
    // and no transition.
    c.property("layerCount", [](Animator& a) { return a.layerCount(); });
    c.property("stateName", [](Animator& a) { return a.getCurrentStateInfo(0).name; });
    c.property("normalizedTime", [](Animator& a) { return a.getCurrentStateInfo(0).normalizedTime; });
    c.property("isInTransition", [](Animator& a) { return a.isInTransition(0); });
}
