#include "engine/core/Engine.h"

#include "engine/core/Debug.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/ServiceOrder.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>

namespace engine {

Engine* Engine::current_ = nullptr;

namespace {
// Clocks advance by float frame times; comparing due times with a little slack keeps a wait of
// exactly N frames from slipping one frame because of rounding.
constexpr double kTimeSlack = 1e-5;

using FrameClock = std::chrono::steady_clock;
double secondsSince(FrameClock::time_point start) {
    return std::chrono::duration<double>(FrameClock::now() - start).count();
}
} // namespace

Engine::Engine() {
    previous_ = current_;
    current_ = this;
}

Engine::~Engine() {
    forEachService([&](EngineService& s) { s.onQuit(); });
    // Tear the world down with the same hooks a scene change runs, so components release what they hold.
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (go->isAlive() && !go->transform().parent()) roots.push_back(go.get());
    for (auto* go : roots)
        if (go->isAlive()) destroyObjectNow(*go);
    for (auto& slot : routines_)
        if (slot->handle) slot->handle.destroy();
    routines_.clear();
    objects_.clear();
    graveyard_.clear();
    // Last added first: a service may lean on one that was there before it.
    while (!services_.empty())
        services_.pop_back();
    serviceIndex_.clear();
    current_ = previous_;
}

void Engine::insertService(std::unique_ptr<EngineService> service, int rank) {
    const auto at = std::upper_bound(services_.begin(), services_.end(), rank,
                                     [](int r, const RankedService& s) { return r < s.rank; });
    const auto index = static_cast<std::size_t>(at - services_.begin());
    services_.insert(at, RankedService{rank, std::move(service)});
    // A pass over the services that is running keeps its place.
    for (std::size_t* cursor : serviceCursors_)
        if (index <= *cursor) ++*cursor;
}

std::vector<const EngineService*> Engine::services() const {
    std::vector<const EngineService*> out;
    for (auto& s : services_)
        out.push_back(s.service.get());
    return out;
}

Engine& Engine::current() {
    assert(current_ && "no engine is running");
    return *current_;
}

bool Engine::hasCurrent() {
    return current_ != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The frame. This function is the one place that fixes the order of a frame's steps.

void Engine::frame(float unscaledSeconds) {
    // A frame time that is not a number counts as none.
    const float dt =
        std::isnan(unscaledSeconds) ? 0.0f : std::clamp(unscaledSeconds, 0.0f, Time::kMaxFrameTime);
    clock_.frameCount += 1;
    clock_.unscaledDeltaTime = dt;
    clock_.unscaledTime += dt;
    clock_.realtime += dt;
    // Time.setTimeScale keeps the scale finite; a clock set behind its back must not poison the clocks.
    const float scaled = dt * clock_.timeScale;
    clock_.deltaTime = std::isfinite(scaled) ? scaled : 0.0f;
    clock_.time += clock_.deltaTime;

    const auto frameStart = FrameClock::now();
    timing_ = {};

    // 1. Input. The crowd moves here, on the navigation service's turn.
    step_ = Step::Input;
    forEachServiceTimed(kServiceRank<NavMesh>, timing_.navigation, [&](EngineService& s) { s.onInput(); });

    // 2. Fixed steps: FixedUpdate, the physics step, then contact callbacks (the physics service's).
    step_ = Step::Fixed;
    auto phase = FrameClock::now();
    fixedSteps();
    timing_.update += secondsSince(phase);

    // 3. Start, then Update, in execution order.
    phase = FrameClock::now();
    step_ = Step::Update;
    mergeNewComponents();
    runStarts();
    forEachStarted(Component::kUpdate, [](Component& c) { c.Update(); });

    // 4. Scheduled calls and routines waiting on time, the next frame or a condition.
    step_ = Step::Scheduled;
    runInvocations();
    resumeRoutines(false);

    // 5. LateUpdate.
    step_ = Step::Late;
    forEachStarted(Component::kLateUpdate, [](Component& c) { c.LateUpdate(); });

    timing_.update += secondsSince(phase);

    // 6. Visibility.
    phase = FrameClock::now();
    step_ = Step::Visibility;
    forEachService([&](EngineService& s) { s.onVisibility(); });

    // 7. Rendering, then the one overlay pass of the frame.
    step_ = Step::Render;
    forEachService([&](EngineService& s) { s.onRender(); });
    timing_.render = secondsSince(phase);
    phase = FrameClock::now();
    forEachService([&](EngineService& s) { s.onGUIBegin(); });
    forEachStarted(Component::kOnGUI, [](Component& c) { c.OnGUI(); });
    forEachService([&](EngineService& s) { s.onGUIEnd(); });
    timing_.gui = secondsSince(phase);

    // 8. End of frame: routines waiting for it, destructions, a requested scene load.
    step_ = Step::EndOfFrame;
    resumeRoutines(true);
    processDestroys();
    applySceneLoad();
    sweep();
    step_ = Step::Idle;
    // The physics step ran inside the fixed steps' time; update is what is left of it.
    timing_.update = std::max(0.0, timing_.update - timing_.physics);
    timing_.total = secondsSince(frameStart);
    timings_ = timing_;
}

void Engine::fixedSteps() {
    if (clock_.timeScale <= 0.0f) return;
    clock_.accumulator += clock_.deltaTime;
    const float savedDelta = clock_.deltaTime;
    int steps = 0;
    while (clock_.accumulator + kTimeSlack >= Time::kFixedStep) {
        if (steps == Time::kMaxFixedStepsPerFrame) {
            // The simulation cannot catch up with this much game time (a huge time scale, or a fast
            // clock on a slow frame): it falls behind instead of one frame never ending.
            if (!droppedFixedTime_) {
                droppedFixedTime_ = true;
                std::ostringstream text;
                text << "A frame owed more than " << Time::kMaxFixedStepsPerFrame
                     << " fixed steps; the game time beyond them is dropped (time scale " << clock_.timeScale
                     << ").";
                Debug::logWarning(text.str());
            }
            clock_.accumulator = 0;
            break;
        }
        ++steps;
        clock_.accumulator -= Time::kFixedStep;
        clock_.fixedTime += Time::kFixedStep;
        clock_.inFixedStep = true;
        clock_.deltaTime = Time::kFixedStep;
        mergeNewComponents();
        runStarts();
        forEachStarted(Component::kFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        forEachServiceTimed(kServiceRank<PhysicsWorld>, timing_.physics,
                            [&](EngineService& s) { s.onFixedStep(Time::kFixedStep); });
        clock_.inFixedStep = false;
        clock_.deltaTime = savedDelta;
    }
    if (clock_.accumulator < 0) clock_.accumulator = 0;
}

namespace {
bool runsBefore(const Component* a, const Component* b) {
    if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
    return a->creationIndex() < b->creationIndex();
}
bool isDead(const Component* c) {
    return !c->isAlive();
}
// Appends the new components that `keep` accepts (already in update order) and merges them in.
template <class Keep>
void mergeInto(std::vector<Component*>& list, const std::vector<Component*>& fresh, Keep keep) {
    const auto old = static_cast<std::ptrdiff_t>(list.size());
    for (auto* c : fresh)
        if (keep(*c)) list.push_back(c);
    if (static_cast<std::ptrdiff_t>(list.size()) != old)
        std::inplace_merge(list.begin(), list.begin() + old, list.end(), runsBefore);
}
} // namespace

void Engine::mergeNewComponents() {
    if (newComponents_.empty() && !orderedHasHoles_) return;
    if (orderedHasHoles_) {
        std::erase_if(unstarted_, isDead);
        for (auto& list : hooked_)
            std::erase_if(list, isDead);
    }
    std::erase_if(newComponents_, isDead);
    std::sort(newComponents_.begin(), newComponents_.end(), runsBefore);
    mergeInto(unstarted_, newComponents_, [](const Component& c) { return !c.started_; });
    for (int h = 0; h < kFrameHookCount; ++h)
        mergeInto(hooked_[static_cast<std::size_t>(h)], newComponents_,
                  [bit = 1 << h](const Component& c) { return (c.frameHooks_ & bit) != 0; });
    newComponents_.clear();
    orderedHasHoles_ = false;
}

void Engine::runStarts() {
    if (unstarted_.empty()) return;
    const std::size_t n = unstarted_.size();
    bool settled = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = unstarted_[i];
        if (!c->isAlive() || c->started_) {
            settled = true;
            continue;
        }
        if (!c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        settled = true;
        c->Start();
    }
    // Those still waiting (on an inactive object, or disabled) are looked at again next pass.
    if (settled) std::erase_if(unstarted_, [](const Component* c) { return !c->isAlive() || c->started_; });
}

template <class Hook> void Engine::forEachStarted(int hookBit, Hook hook) {
    // Components created during the pass join at the next pass, after their Start.
    const auto& list = hooked_[static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(hookBit)))];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->isAlive() && c->started_ && c->isActiveAndEnabled()) hook(*c);
    }
}

// ---------------------------------------------------------------------------------------------------
// Objects and components.

Engine::BuildScope::BuildScope() {
    ++Engine::current().buildDepth_;
}

Engine::BuildScope::~BuildScope() {
    auto& e = Engine::current();
    if (--e.buildDepth_ == 0) e.flushAwake();
}

GameObject* Engine::createObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    auto t = std::unique_ptr<Transform>(new Transform());
    raw->transform_ = t.get();
    raw->attach(std::move(t), 0);
    if (parent) raw->transform_->setParent(parent, false);
    if (buildDepth_ > 0) {
        raw->awaitingAwake_ = true;
        awaitingAwake_.emplace_back(raw);
    }
    return raw;
}

void Engine::componentAttached(Component& c) {
    c.creationIndex_ = nextCreationIndex_++;
    if (auto* cls = c.classInfo()) c.executionOrder_ = cls->executionOrder;
    if (dynamic_cast<Transform*>(&c)) return; // transforms take no part in the frame
    newComponents_.push_back(&c);
    GameObject& go = c.gameObject();
    if (go.awaitingAwake_ || !go.activeInHierarchy()) return;
    awakeAndEnable(c);
}

// The one place that wakes a component: Awake once in its life, then OnEnable if it is still enabled on
// an active object (Awake may have switched either off).
void Engine::awakeAndEnable(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (c.isAlive() && !c.enableCalled_ && c.enabledSelf() && c.gameObject().activeInHierarchy()) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
}

void Engine::flushAwake() {
    auto pending = std::move(awaitingAwake_);
    awaitingAwake_.clear();
    for (auto& ref : pending)
        if (auto* go = ref.get()) go->awaitingAwake_ = false;
    for (auto& ref : pending) {
        GameObject* go = ref.get();
        if (!go || !go->activeInHierarchy()) continue;
        const std::size_t n = go->components_.size();
        for (std::size_t i = 0; i < n && go->isAlive(); ++i) {
            Component& c = *go->components_[i];
            if (c.isAlive()) awakeAndEnable(c);
        }
    }
}

void Engine::activateTree(GameObject& go) {
    if (go.awaitingAwake_) return;
    const std::size_t n = go.components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *go.components_[i];
        if (c.isAlive() && go.activeInHierarchy()) awakeAndEnable(c);
    }
    auto children = go.transform_->children();
    for (auto* child : children)
        if (child->isAlive() && child->gameObject().activeSelf()) activateTree(child->gameObject());
}

void Engine::deactivate(GameObject& go) {
    const std::size_t n = go.components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *go.components_[i];
        if (!c.isAlive()) continue;
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            c.OnDisable();
        }
        stopAllRoutinesOf(c);
    }
    auto children = go.transform_->children();
    for (auto* child : children)
        if (child->isAlive() && child->gameObject().activeSelf()) deactivate(child->gameObject());
}

void Engine::activationChanged(GameObject& root, bool wasActive) {
    const bool isActive = root.activeInHierarchy();
    if (wasActive == isActive) return;
    if (isActive)
        activateTree(root);
    else
        deactivate(root);
}

void Engine::behaviourEnabledChanged(Component& c) {
    GameObject& go = c.gameObject();
    if (go.awaitingAwake_ || !go.activeInHierarchy()) return;
    if (c.enabledSelf() && !c.enableCalled_) {
        awakeAndEnable(c);
    } else if (!c.enabledSelf() && c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
}

std::size_t Engine::liveComponentCount(const ClassInfo& cls) const {
    std::size_t n = 0;
    for (auto& go : objects_) {
        if (!go->isAlive()) continue;
        for (auto& c : go->components_)
            if (c->isAlive())
                if (auto* ci = c->classInfo(); ci && ci->isA(cls)) ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------------
// Destruction.

void Engine::requestDestroy(Object& target, float delay) {
    if (dynamic_cast<Transform*>(&target)) {
        Debug::logError("Destroying the transform component is not permitted; destroy its game object.");
        return;
    }
    if (delay > 0.0f) {
        delayedDestroy_.push_back({Ref<Object>(&target), clock_.time + delay});
        return;
    }
    target.destroyRequested_ = true;
    pendingDestroy_.emplace_back(&target);
}

void Engine::processDestroys() {
    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        if (!it->target) {
            it = delayedDestroy_.erase(it);
        } else if (clock_.time + kTimeSlack >= it->due) {
            it->target->destroyRequested_ = true;
            pendingDestroy_.push_back(it->target);
            it = delayedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    // OnDestroy may ask for more destructions; they happen in this same frame end.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& ref : batch) {
            Object* o = ref.get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                destroyObjectNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                destroyComponentNow(*c);
        }
    }
}

void Engine::disposeComponent(Component& c) {
    stopAllRoutinesOf(c);
    cancelAllInvokesOf(c);
    c.releaseLife();
    orderedHasHoles_ = true;
}

void Engine::destroyComponentNow(Component& c) {
    if (!c.isAlive()) return;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    disposeComponent(c);
    GameObject& go = c.gameObject();
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != go.components_.end()) {
        graveyardComponents_.push_back(std::move(*it));
        go.components_.erase(it);
    }
}

void Engine::destroyObjectNow(GameObject& root) {
    if (!root.isAlive()) return;
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& go) {
        subtree.push_back(&go);
        for (auto* child : go.transform_->children())
            collect(child->gameObject());
    };
    collect(root);
    // The whole subtree leaves at once: first every OnDisable, then every OnDestroy.
    for (auto* go : subtree)
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.isAlive() && c.enableCalled_) {
                c.enableCalled_ = false;
                c.OnDisable();
            }
        }
    for (auto* go : subtree)
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (!c.isAlive()) continue;
            stopAllRoutinesOf(c);
            cancelAllInvokesOf(c);
            if (c.awoken_) c.OnDestroy();
        }
    for (auto* go : subtree) {
        for (auto& c : go->components_)
            if (c->isAlive()) disposeComponent(*c);
        go->releaseLife();
    }
    if (Transform* parent = root.transform_->parent_) {
        std::erase(parent->children_, root.transform_);
        root.transform_->parent_ = nullptr;
        root.transform_->invalidate();
        root.refreshActiveInHierarchy();
    }
    objectsHaveHoles_ = true;
}

void Engine::sweep() {
    if (objectsHaveHoles_) {
        for (auto& go : objects_)
            if (!go->isAlive()) graveyard_.push_back(std::move(go));
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return !p; });
        objectsHaveHoles_ = false;
    }
    if (orderedHasHoles_) {
        std::erase_if(unstarted_, isDead);
        for (auto& list : hooked_)
            std::erase_if(list, isDead);
        std::erase_if(newComponents_, isDead);
        orderedHasHoles_ = false;
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) { return !s->handle; });
    graveyardComponents_.clear();
    graveyard_.clear();
}

// ---------------------------------------------------------------------------------------------------
// Routines.

void Engine::startRoutine(Component& owner, std::string name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.isAlive() || !owner.gameObject().activeInHierarchy()) {
        Debug::logWarning("Routine '" + name + "' couldn't be started because the game object '" +
                          owner.objectName() + "' is inactive.");
        h.destroy();
        return;
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->owner = &owner;
    slot->ownerLife = owner.life_;
    slot->name = std::move(name);
    slot->handle = h;
    RoutineSlot& ref = *slot;
    routines_.push_back(std::move(slot));
    resumeSlot(ref);
}

void Engine::resumeSlot(RoutineSlot& slot) {
    slot.running = true;
    slot.handle.resume();
    slot.running = false;
    auto& promise = slot.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Debug::logError("Routine '" + slot.name + "' on '" + slot.owner->objectName() +
                            "' failed: " + e.what());
        } catch (...) {
            Debug::logError("Routine '" + slot.name + "' failed.");
        }
        promise.error = nullptr;
        slot.stopped = true;
    }
    if (slot.stopped || slot.handle.done()) {
        slot.handle.destroy();
        slot.handle = {};
        return;
    }
    WaitRequest request = std::move(promise.request);
    promise.request = {};
    slot.kind = request.kind;
    slot.suspendFrame = clock_.frameCount;
    slot.predicate = std::move(request.predicate);
    if (request.kind == WaitKind::Seconds)
        slot.wakeTime = clock_.time + request.seconds;
    else if (request.kind == WaitKind::RealSeconds)
        slot.wakeTime = clock_.unscaledTime + request.seconds;
}

void Engine::resumeRoutines(bool endOfFramePass) {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineSlot& slot = *routines_[i];
        if (!slot.handle || slot.running) continue;
        if (slot.ownerLife.expired()) {
            slot.handle.destroy();
            slot.handle = {};
            continue;
        }
        bool due = false;
        if (endOfFramePass) {
            due = slot.kind == WaitKind::EndOfFrame;
        } else if (slot.suspendFrame < clock_.frameCount) {
            switch (slot.kind) {
            case WaitKind::Seconds:
                due = clock_.time + kTimeSlack >= slot.wakeTime;
                break;
            case WaitKind::RealSeconds:
                due = clock_.unscaledTime + kTimeSlack >= slot.wakeTime;
                break;
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Until:
                due = !slot.predicate || slot.predicate();
                break;
            default:
                break;
            }
        }
        if (due && slot.handle) resumeSlot(slot);
    }
}

void Engine::stopRoutines(Component& owner, std::string_view name) {
    for (auto& slot : routines_) {
        if (!slot->handle || slot->owner != &owner || slot->name != name) continue;
        if (slot->running) {
            slot->stopped = true; // it is on the stack now; it ends when it next suspends
        } else {
            slot->handle.destroy();
            slot->handle = {};
        }
    }
}

void Engine::stopAllRoutinesOf(const Component& owner) {
    for (auto& slot : routines_) {
        if (!slot->handle || slot->owner != &owner) continue;
        if (slot->running) {
            slot->stopped = true;
        } else {
            slot->handle.destroy();
            slot->handle = {};
        }
    }
}

bool Engine::isRoutineRunning(const Component& owner, std::string_view name) const {
    for (auto& slot : routines_)
        if (slot->handle && !slot->stopped && slot->owner == &owner && slot->name == name) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Scheduled calls.

namespace {
// The heap's top is the earliest due call; among calls due at once, the first scheduled.
bool dueLater(const auto& a, const auto& b) {
    if (a.due != b.due) return a.due > b.due;
    return a.serial > b.serial;
}
} // namespace

void Engine::invoke(Component& owner, std::string name, float seconds) {
    if (!owner.isAlive()) return; // a destroyed component's calls would never run
    std::uint32_t slot;
    if (freeInvocations_.empty()) {
        slot = static_cast<std::uint32_t>(invocations_.size());
        invocations_.emplace_back();
    } else {
        slot = freeInvocations_.back();
        freeInvocations_.pop_back();
    }
    Invocation& call = invocations_[slot];
    call.owner = &owner;
    call.ownerLife = owner.life_;
    call.name = std::move(name);
    call.due = clock_.time + seconds;
    call.serial = nextInvocationSerial_++;
    invocationHeap_.push_back({call.due, call.serial, slot});
    std::push_heap(invocationHeap_.begin(), invocationHeap_.end(), dueLater<InvocationDue, InvocationDue>);
    // The owner's entry stays while the component lives, so re-arming a call every frame reuses it.
    invocationsOf_[&owner].push_back(slot);
    ++liveInvocations_;
}

void Engine::releaseInvocation(std::uint32_t slot) {
    Invocation& call = invocations_[slot];
    call.owner = nullptr;
    call.ownerLife.reset();
    call.serial = 0;
    freeInvocations_.push_back(slot);
    --liveInvocations_;
    // Cancelled calls leave stale heap entries behind until they would have been due; calls cancelled
    // long before that (re-armed far ahead, every frame) are swept out before they pile up.
    if (invocationHeap_.size() > 2 * liveInvocations_ + 64) compactInvocationHeap();
}

void Engine::compactInvocationHeap() {
    std::erase_if(invocationHeap_,
                  [&](const InvocationDue& d) { return invocations_[d.slot].serial != d.serial; });
    std::make_heap(invocationHeap_.begin(), invocationHeap_.end(), dueLater<InvocationDue, InvocationDue>);
}

void Engine::cancelInvoke(Component& owner, std::string_view name) {
    auto it = invocationsOf_.find(&owner);
    if (it == invocationsOf_.end()) return;
    std::erase_if(it->second, [&](std::uint32_t slot) {
        if (!name.empty() && invocations_[slot].name != name) return false;
        releaseInvocation(slot);
        return true;
    });
}

void Engine::cancelAllInvokesOf(const Component& owner) {
    auto it = invocationsOf_.find(&owner);
    if (it == invocationsOf_.end()) return;
    for (std::uint32_t slot : it->second)
        releaseInvocation(slot);
    invocationsOf_.erase(it);
}

bool Engine::isInvoking(const Component& owner, std::string_view name) const {
    auto it = invocationsOf_.find(&owner);
    if (it == invocationsOf_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](std::uint32_t slot) { return name.empty() || invocations_[slot].name == name; });
}

void Engine::runInvocations() {
    // Every call due now leaves the schedule before the first of them runs: what they schedule waits
    // for the next frame, and what they cancel of this frame's calls still runs.
    dueNow_.clear();
    while (!invocationHeap_.empty()) {
        const InvocationDue top = invocationHeap_.front();
        Invocation& call = invocations_[top.slot];
        const bool stale = call.serial != top.serial;
        if (!stale && clock_.time + kTimeSlack < top.due) break;
        std::pop_heap(invocationHeap_.begin(), invocationHeap_.end(), dueLater<InvocationDue, InvocationDue>);
        invocationHeap_.pop_back();
        if (stale) continue;
        if (!call.ownerLife.expired()) dueNow_.push_back(std::move(call));
        auto owned = invocationsOf_.find(call.owner);
        if (owned != invocationsOf_.end()) std::erase(owned->second, top.slot);
        releaseInvocation(top.slot);
    }
    for (auto& call : dueNow_) {
        if (call.ownerLife.expired()) continue;
        const ClassInfo* cls = call.owner->classInfo();
        const OperationInfo* op = cls ? cls->findOperation(call.name) : nullptr;
        if (!op) {
            Debug::logWarning("Trying to Invoke method: " + (cls ? cls->name : std::string("?")) + "." +
                              call.name + " couldn't be called.");
            continue;
        }
        op->call(cls->fromObject(call.owner), Value());
    }
    dueNow_.clear();
}

// ---------------------------------------------------------------------------------------------------
// Scenes.

void Engine::requestSceneLoad(std::string name, std::shared_ptr<AsyncLoad> async) {
    Debug::markScene();
    // The last request wins: what an earlier background load built goes.
    dropStagedScene();
    pendingScene_ = std::move(name);
    pendingAsync_ = std::move(async);
    pendingSceneFrame_ = clock_.frameCount;
    if (pendingAsync_) pendingAsync_->progress = 0.0f;
}

void Engine::applySceneLoad() {
    if (pendingScene_.empty() || clock_.frameCount < pendingSceneFrame_) return;
    if (pendingAsync_) {
        advanceBackgroundLoad();
        return;
    }
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    replaceScene(name);
}

// One piece of a background load per frame: wait for the preparation, then one builder step, then the
// switch. Each piece is main-thread work bounded by what one step does, so the old scene keeps its pace.
void Engine::advanceBackgroundLoad() {
    AsyncLoad& op = *pendingAsync_;
    if (!staged_.started) {
        if (!SceneManager::preparationReady(pendingScene_)) {
            op.framesPreparing += 1;
            return;
        }
        staged_.steps = SceneManager::steps(pendingScene_);
        staged_.started = true;
        op.stepCount = static_cast<int>(staged_.steps.size());
        // The services hear that the scene is going before the new one starts filling them (a step may
        // start a navigation build, say), and stay so until the switch.
        forEachService([&](EngineService& s) { s.onSceneUnloading(); });
    }
    if (staged_.next < staged_.steps.size()) {
        {
            BuildScope scope;
            staged_.steps[staged_.next++]();
            // Not woken at the end of the step as a build scope would: they sleep until the switch.
            for (auto& ref : awaitingAwake_)
                if (ref) staged_.objects.push_back(ref);
            awaitingAwake_.clear();
        }
        op.stepsDone = static_cast<int>(staged_.next);
        op.progress = static_cast<float>(op.stepsDone) / static_cast<float>(op.stepCount + 1);
        return;
    }
    // The switch: the old scene goes, the built one wakes.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    auto async = std::move(pendingAsync_);
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (go->isAlive() && !go->transform().parent() && !go->keepOnLoad_ && !go->awaitingAwake_)
            roots.push_back(go.get());
    for (auto* go : roots)
        destroyObjectNow(*go);
    sweep();
    activeScene_ = name;
    {
        BuildScope scope;
        awaitingAwake_ = std::move(staged_.objects);
    }
    staged_ = {};
    forEachService([&](EngineService& s) { s.onSceneLoaded(name); });
    async->progress = 1.0f;
    async->isDone = true;
}

void Engine::dropStagedScene() {
    if (staged_.started)
        for (auto& ref : staged_.objects)
            if (GameObject* go = ref.get(); go && !go->transform().parent()) destroyObjectNow(*go);
    staged_ = {};
}

void Engine::loadSceneNow(const std::string& name) {
    Debug::markScene();
    dropStagedScene();
    pendingScene_.clear();
    pendingAsync_.reset();
    replaceScene(name);
}

void Engine::replaceScene(const std::string& name) {
    forEachService([&](EngineService& s) { s.onSceneUnloading(); });
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (go->isAlive() && !go->transform().parent() && !go->keepOnLoad_) roots.push_back(go.get());
    for (auto* go : roots)
        destroyObjectNow(*go);
    sweep();
    activeScene_ = name;
    SceneManager::build(name);
    forEachService([&](EngineService& s) { s.onSceneLoaded(name); });
}

} // namespace engine
