/*
 * Builds the description of a state machine through chained calls: a controller collects
 * parameters and layers, a layer collects states and transitions, and a transition collects its
 * conditions and timing. States are linked by name and looked up with findState when needed, so a
 * transition may be added before the states it joins.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace engine {

namespace {
// Conditions add up and must all hold: whenGreater with 0 and whenLess with 5 on one parameter
// means between the two. An either-or needs two transitions.
AnimatorTransition& add(AnimatorTransition& t, std::string p, AnimatorConditionMode m, float v) {
    t.conditions.push_back({std::move(p), m, v});
    return t;
}
} // namespace

AnimatorTransition& AnimatorTransition::whenGreater(std::string p, float v) {
    return add(*this, std::move(p), AnimatorConditionMode::Greater, v);
}
AnimatorTransition& AnimatorTransition::whenLess(std::string p, float v) {
    return add(*this, std::move(p), AnimatorConditionMode::Less, v);
}
// The int is stored as a float because all conditions share one threshold type.
AnimatorTransition& AnimatorTransition::whenEquals(std::string p, int v) {
    return add(*this, std::move(p), AnimatorConditionMode::Equals, static_cast<float>(v));
}
AnimatorTransition& AnimatorTransition::whenNotEqual(std::string p, int v) {
    return add(*this, std::move(p), AnimatorConditionMode::NotEqual, static_cast<float>(v));
}
// The threshold is ignored in this mode. It suits triggers as well as bools.
AnimatorTransition& AnimatorTransition::whenTrue(std::string p) {
    return add(*this, std::move(p), AnimatorConditionMode::IsTrue, 0.0f);
}
AnimatorTransition& AnimatorTransition::whenFalse(std::string p) {
    return add(*this, std::move(p), AnimatorConditionMode::IsFalse, 0.0f);
}
// Measured in cycles of the state being left, so 0.9 is 90% of the way through, whatever its
// length in seconds.
AnimatorTransition& AnimatorTransition::afterExitTime(float t) {
    hasExitTime = true;
    exitTime = t;
    return *this;
}
// In seconds, unlike the exit time. A negative value becomes 0, which is an immediate cut.
AnimatorTransition& AnimatorTransition::over(float seconds) {
    duration = std::max(0.0f, seconds);
    return *this;
}
// Only any-state transitions consult this flag.
AnimatorTransition& AnimatorTransition::toSelf(bool allowed) {
    canTransitionToSelf = allowed;
    return *this;
}

AnimatorLayerDesc& AnimatorLayerDesc::addState(std::string n, float length, bool loop, float speed) {
    // The first state added becomes the default unless one was already named. The copy has to come
    // before n is moved from below.
    if (defaultState.empty()) defaultState = n;
    states.push_back({std::move(n), length, loop, speed});
    return *this;
}

// The name is not checked here, so the state may be added later.
AnimatorLayerDesc& AnimatorLayerDesc::setDefaultState(std::string n) {
    defaultState = std::move(n);
    return *this;
}

// Order of adding is order of priority when several could fire. A target name that matches no
// state keeps the transition from firing.
AnimatorTransition& AnimatorLayerDesc::addTransition(std::string from, std::string to) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorTransition& AnimatorLayerDesc::addAnyStateTransition(std::string to) {
    return addTransition(AnimatorController::kAnyState, std::move(to));
}

// With duplicate names the first state is found, so a later one cannot be reached by name.
int AnimatorLayerDesc::findState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Names are unique across kinds: adding a Bool under the name of an existing Float replaces it.
AnimatorController& AnimatorController::addParameter(AnimatorParameterDesc p) {
    std::erase_if(parameters_, [&](const AnimatorParameterDesc& x) { return x.name == p.name; });
    parameters_.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addFloat(std::string n, float v) {
    return addParameter({std::move(n), AnimatorParameterType::Float, v, 0, false});
}
AnimatorController& AnimatorController::addInteger(std::string n, int v) {
    return addParameter({std::move(n), AnimatorParameterType::Int, 0.0f, v, false});
}
AnimatorController& AnimatorController::addBool(std::string n, bool v) {
    return addParameter({std::move(n), AnimatorParameterType::Bool, 0.0f, 0, v});
}
AnimatorController& AnimatorController::addTrigger(std::string n) {
    return addParameter({std::move(n), AnimatorParameterType::Trigger, 0.0f, 0, false});
}

AnimatorLayerDesc& AnimatorController::addLayer(std::string n, float w) {
    // The first layer gets weight 1 whatever w says; passing 0.3 takes effect only from the second
    // layer on.
    layers_.emplace_back(std::move(n), layers_.empty() ? 1.0f : w);
    return layers_.back();
}

} // namespace engine
