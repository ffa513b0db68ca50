#pragma once
// The running engine: its objects, the frame in its eight steps, clocks, routines, scheduled calls,
// deferred destruction, scene loads and services. One engine is current at a time (tests make their
// own); the frame order is written down once, in Engine::frame.
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Service.h"
#include "engine/core/ServiceOrder.h"

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct AsyncLoad;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    // One frame of `unscaledSeconds` (capped at a third of a second), with at most
    // Time::kMaxFixedStepsPerFrame fixed steps.
    void frame(float unscaledSeconds);
    // Loads a scene at once, outside any frame (start-up and tests).
    void loadSceneNow(const std::string& name);

    // Services are added once, by the app or lazily by the first component that needs one; whenever
    // they come, they run in the order of kServiceRank (ServiceOrder.h).
    template <class S, class... Args> S& addService(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        auto& ref = *s;
        serviceIndex_[typeid(S)] = s.get();
        insertService(std::move(s), kServiceRank<S>);
        return ref;
    }
    template <class S> S& ensureService() {
        if (S* s = service<S>()) return *s;
        return addService<S>();
    }
    template <class S> S* service() const {
        auto it = serviceIndex_.find(typeid(S));
        return it == serviceIndex_.end() ? nullptr : static_cast<S*>(it->second);
    }

    // The services in the order they run.
    std::vector<const EngineService*> services() const;

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t liveComponentCount(const ClassInfo& cls) const;
    template <class T> T* findObjectOfType() const;
    template <class T> std::vector<T*> findObjectsOfType() const;

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Where the last whole frame spent its time, in seconds: update is steps 2-5 without the physics
    // step, physics the physics service's fixed steps, navigation the crowd's update, render steps 6-7
    // before the overlay, gui the overlay pass.
    struct FrameTimings {
        double update = 0, physics = 0, navigation = 0, render = 0, gui = 0, total = 0;
    };
    const FrameTimings& lastFrameTimings() const { return timings_; }

    // Which step of the frame is running, for diagnostics and tests.
    enum class Step { Idle, Input, Fixed, Update, Scheduled, Late, Visibility, Render, EndOfFrame };
    Step step() const { return step_; }

    // --- used by the engine's own types ---
    struct BuildScope {
        BuildScope();
        ~BuildScope();
    };
    GameObject* createObject(std::string name, Transform* parent);
    void componentAttached(Component& c);
    void requestDestroy(Object& target, float delay);
    void activationChanged(GameObject& root, bool wasActive);
    void behaviourEnabledChanged(Component& c);
    void startRoutine(Component& owner, std::string name, Routine routine);
    void stopRoutines(Component& owner, std::string_view name);
    bool isRoutineRunning(const Component& owner, std::string_view name) const;
    void stopAllRoutinesOf(const Component& owner);
    void invoke(Component& owner, std::string name, float seconds);
    void cancelInvoke(Component& owner, std::string_view name);
    bool isInvoking(const Component& owner, std::string_view name) const;
    void requestSceneLoad(std::string name, std::shared_ptr<AsyncLoad> async);
    const std::string& activeSceneName() const { return activeScene_; }
    // The background load under way, if any (for loading screens and tests).
    const AsyncLoad* backgroundLoad() const { return pendingAsync_.get(); }

    // Clocks (read through Time).
    struct Clock {
        double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
        long frameCount = 0;
        bool inFixedStep = false;
        double accumulator = 0;
    };
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

private:
    struct RoutineSlot {
        Component* owner;
        std::weak_ptr<LifeToken> ownerLife;
        std::string name;
        Routine::Handle handle;
        WaitKind kind = WaitKind::None;
        double wakeTime = 0;
        long suspendFrame = 0;
        std::function<bool()> predicate;
        bool stopped = false;
        bool running = false;
    };
    struct Invocation {
        Component* owner = nullptr;
        std::weak_ptr<LifeToken> ownerLife;
        std::string name;
        double due = 0;
        std::uint64_t serial = 0; // 0: a free slot
    };
    // One entry of the due-time heap; stale once its slot was cancelled (the serials differ).
    struct InvocationDue {
        double due;
        std::uint64_t serial;
        std::uint32_t slot;
    };
    struct RankedService {
        int rank;
        std::unique_ptr<EngineService> service;
    };
    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };

    // By index: a service may be added while the others run (the first collider adds physics). One
    // added ahead of the running one waits for the next pass; one added behind it runs in this one.
    template <class Fn> void forEachService(Fn fn) {
        std::size_t i = 0;
        CursorScope scope(*this, i);
        for (; i < services_.size(); ++i)
            fn(*services_[i].service);
    }
    // The same, adding the time the service of rank `timedRank` takes to `seconds`.
    template <class Fn> void forEachServiceTimed(int timedRank, double& seconds, Fn fn) {
        std::size_t i = 0;
        CursorScope scope(*this, i);
        for (; i < services_.size(); ++i) {
            if (services_[i].rank != timedRank) {
                fn(*services_[i].service);
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            fn(*services_[i].service);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    struct CursorScope {
        CursorScope(Engine& e, std::size_t& cursor) : engine(e) { e.serviceCursors_.push_back(&cursor); }
        ~CursorScope() { engine.serviceCursors_.pop_back(); }
        Engine& engine;
    };
    void insertService(std::unique_ptr<EngineService> service, int rank);
    void mergeNewComponents();
    void runStarts();
    template <class Hook> void forEachStarted(int hookBit, Hook hook);
    void fixedSteps();
    void resumeRoutines(bool endOfFrame);
    void resumeSlot(RoutineSlot& slot);
    void runInvocations();
    void processDestroys();
    void destroyObjectNow(GameObject& go);
    void destroyComponentNow(Component& c);
    void disposeComponent(Component& c);
    void awakeAndEnable(Component& c);
    void activateTree(GameObject& go);
    void deactivate(GameObject& go);
    void cancelAllInvokesOf(const Component& c);
    void releaseInvocation(std::uint32_t slot);
    void compactInvocationHeap();
    void applySceneLoad();
    void advanceBackgroundLoad();
    void dropStagedScene();
    void replaceScene(const std::string& name);
    void flushAwake();
    void sweep();

    static Engine* current_;
    Engine* previous_ = nullptr;

    Clock clock_;
    Step step_ = Step::Idle;
    FrameTimings timings_, timing_; // the last whole frame's, the running frame's
    std::uint64_t nextCreationIndex_ = 1;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // The update order is (execution order, creation). Components waiting for their Start, and per
    // per-frame hook the components that override it, each in that order: a component that overrides
    // nothing costs the frame nothing once started.
    std::vector<Component*> unstarted_;
    static constexpr int kFrameHookCount = 4;
    std::array<std::vector<Component*>, kFrameHookCount> hooked_;
    std::vector<Component*> newComponents_;
    bool orderedHasHoles_ = false;
    bool objectsHaveHoles_ = false;
    // Destroyed objects and components are freed after the frame's lists have let go of them.
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    std::deque<std::unique_ptr<RoutineSlot>> routines_;
    // Scheduled calls: slots, a heap by (due, serial) and, per owner, its slots, so that scheduling,
    // cancelling and asking by name cost the same however many components schedule calls.
    std::vector<Invocation> invocations_;
    std::vector<std::uint32_t> freeInvocations_;
    std::vector<InvocationDue> invocationHeap_;
    std::unordered_map<const Component*, std::vector<std::uint32_t>> invocationsOf_;
    std::vector<Invocation> dueNow_;
    std::uint64_t nextInvocationSerial_ = 1;
    std::size_t liveInvocations_ = 0;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    int buildDepth_ = 0;
    std::vector<Ref<GameObject>> awaitingAwake_;
    std::string activeScene_;
    std::string pendingScene_;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    long pendingSceneFrame_ = -1;
    // A background load under way: the builder's steps, how many have run, and the objects they made,
    // asleep (awaiting their Awake) until the switch.
    struct StagedScene {
        bool started = false;
        std::vector<std::function<void()>> steps;
        std::size_t next = 0;
        std::vector<Ref<GameObject>> objects;
    };
    StagedScene staged_;
    bool quitRequested_ = false;
    bool droppedFixedTime_ = false;       // warned once that fixed steps could not keep up
    std::vector<RankedService> services_; // by rank, then in the order added
    std::vector<std::size_t*> serviceCursors_;
    std::unordered_map<std::type_index, EngineService*> serviceIndex_;
};

template <class T> T* Engine::findObjectOfType() const {
    for (auto& go : objects_)
        if (go->isAlive() && go->activeInHierarchy())
            if (auto* c = go->getComponent<T>()) return c;
    return nullptr;
}

template <class T> std::vector<T*> Engine::findObjectsOfType() const {
    std::vector<T*> out;
    for (auto& go : objects_)
        if (go->isAlive() && go->activeInHierarchy())
            go->template forEachComponent<T>([&](T& c) { out.push_back(&c); });
    return out;
}

} // namespace engine
