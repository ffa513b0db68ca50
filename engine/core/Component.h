#pragma once
// Components are what game objects are made of. Every lifecycle hook is virtual and empty by default;
// the engine calls them at the moments its frame defines. Behaviours add the enabled switch.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct Value;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& objectName() const override;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;

    // Components without an enabled switch count as enabled.
    virtual bool enabledSelf() const { return true; }
    bool isActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnApplicationPause(bool) {}

    // Routines: run at once up to the first wait; stopped by name, by destruction, by deactivation.
    void startRoutine(std::string name, Routine routine);
    void stopRoutines(std::string_view name);
    void stopAllRoutines();
    bool isRoutineRunning(std::string_view name) const;

    // Scheduled calls of a registered operation of this component's class, in game time.
    void invoke(std::string name, float seconds);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

    // The per-frame hooks a class overrides, as bits; the frame calls a component only for those.
    enum FrameHook : std::uint8_t {
        kUpdate = 1 << 0,
        kFixedUpdate = 1 << 1,
        kLateUpdate = 1 << 2,
        kOnGUI = 1 << 3,
        kAllFrameHooks = kUpdate | kFixedUpdate | kLateUpdate | kOnGUI,
    };
    template <class T> static constexpr std::uint8_t frameHooksOf();

    // Engine-internal state, read by the frame loop.
    bool started() const { return started_; }
    std::uint8_t frameHooks() const { return frameHooks_; }
    std::uint64_t creationIndex() const { return creationIndex_; }
    int executionOrder() const { return executionOrder_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    std::uint64_t creationIndex_ = 0;
    int executionOrder_ = 0;
    std::uint8_t frameHooks_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false; // OnEnable delivered and no OnDisable since
};

// A hook counts as overridden when T (or a class between it and Component) declares it. A hook T
// declares where this cannot see it (private) counts as overridden too: calling an empty hook only
// costs time, skipping a real one would lose behaviour.
template <class T> constexpr std::uint8_t Component::frameHooksOf() {
    using Hook = void (Component::*)();
    std::uint8_t hooks = 0;
#define DT_FRAME_HOOK(name, bit)                                                                             \
    if constexpr (requires { &T::name; }) {                                                                  \
        if constexpr (!std::is_same_v<decltype(&T::name), Hook>) hooks |= bit;                               \
    } else {                                                                                                 \
        hooks |= bit;                                                                                        \
    }
    DT_FRAME_HOOK(Update, kUpdate)
    DT_FRAME_HOOK(FixedUpdate, kFixedUpdate)
    DT_FRAME_HOOK(LateUpdate, kLateUpdate)
    DT_FRAME_HOOK(OnGUI, kOnGUI)
#undef DT_FRAME_HOOK
    return hooks;
}

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool enabledSelf() const override { return enabled_; }

private:
    bool enabled_ = true;
};

// Deferred destruction: takes effect at the end of the frame (or the end of the frame in which the
// delay has passed in game time). The rest of the frame still sees the object.
void destroy(Object* target, float delaySeconds = 0.0f);
inline void destroy(Object& target, float delaySeconds = 0.0f) {
    destroy(&target, delaySeconds);
}

// Messages by name. Components whose class registered an operation of that name receive it; no
// receiver is not an error. Inactive objects receive nothing.
void sendMessage(GameObject& target, std::string_view operation);
void sendMessage(GameObject& target, std::string_view operation, const Value& argument);
void broadcastMessage(GameObject& target, std::string_view operation);
void broadcastMessage(GameObject& target, std::string_view operation, const Value& argument);

} // namespace engine
