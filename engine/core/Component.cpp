/*
 * Components keep no routine or schedule of their own: requests go to the current engine with the
 * component as owner, and identity questions go to its game object. Messages take another path,
 * looking up a registered operation on each component's class and calling it at once.
 */
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace engine {

Component::~Component() = default;

// gameObject_ starts out null, so this and the forwarders below need a component that is already
// attached, not one still in its constructor.
Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::objectName() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::compareTag(std::string_view t) const {
    return gameObject_->compareTag(t);
}

bool Component::isActiveAndEnabled() const {
    return enabledSelf() && gameObject_->activeInHierarchy();
}

void Component::startRoutine(std::string name, Routine routine) {
    Engine::current().startRoutine(*this, std::move(name), std::move(routine));
}
void Component::stopRoutines(std::string_view name) {
    Engine::current().stopRoutines(*this, name);
}
void Component::stopAllRoutines() {
    Engine::current().stopAllRoutinesOf(*this);
}
bool Component::isRoutineRunning(std::string_view name) const {
    return Engine::current().isRoutineRunning(*this, name);
}

void Component::invoke(std::string name, float seconds) {
    Engine::current().invoke(*this, std::move(name), seconds);
}
void Component::cancelInvoke(std::string_view name) {
    Engine::current().cancelInvoke(*this, name);
}
// The engine takes an empty name as a match for every scheduled call of this component.
void Component::cancelInvoke() {
    Engine::current().cancelInvoke(*this, {});
}
bool Component::isInvoking(std::string_view name) const {
    return Engine::current().isInvoking(*this, name);
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the engine is told, because the engine reads enabledSelf() to choose between
    // OnEnable and OnDisable.
    enabled_ = enabled;
    Engine::current().behaviourEnabledChanged(*this);
}

void destroy(Object* target, float delaySeconds) {
    if (target && target->isAlive()) Engine::current().requestDestroy(*target, delaySeconds);
}

namespace {

void deliver(GameObject& go, std::string_view operation, const Value& argument) {
    if (!go.isAlive() || !go.activeInHierarchy()) return;
    // The receivers are fixed before the first call, since an operation may add or remove
    // components and upset a loop over the live list. One added meanwhile misses this message; one
    // that died comes back null and is skipped.
    std::vector<Ref<Component>> receivers;
    for (auto& c : go.components())
        receivers.emplace_back(c.get());
    for (auto& ref : receivers) {
        Component* c = ref.get();
        if (!c) continue;
        const ClassInfo* cls = c->classInfo();
        const OperationInfo* op = cls ? cls->findOperation(operation) : nullptr;
        if (!op) continue;
        // A receiver that throws a std::exception is logged and the remaining ones still get the
        // message; anything else thrown leaves the loop.
        try {
            op->call(cls->fromObject(c), argument);
        } catch (const std::exception& e) {
            Debug::logError("SendMessage " + std::string(operation) + " to '" + go.name() +
                            "' failed: " + e.what());
        }
    }
}

void deliverDown(GameObject& go, std::string_view operation, const Value& argument) {
    if (!go.isAlive() || !go.activeInHierarchy()) return;
    // Children are noted before the parent's own operations run, so one attached by those
    // operations is not reached. Each child's active state is checked only at its turn: if the
    // parent's operation switches a child off, that whole branch is skipped.
    std::vector<Ref<GameObject>> children;
    for (auto* t : go.transform().children())
        children.emplace_back(&t->gameObject());
    deliver(go, operation, argument);
    for (auto& child : children)
        if (auto* c = child.get()) deliverDown(*c, operation, argument);
}

} // namespace

void sendMessage(GameObject& target, std::string_view operation) {
    deliver(target, operation, Value());
}
void sendMessage(GameObject& target, std::string_view operation, const Value& argument) {
    deliver(target, operation, argument);
}
void broadcastMessage(GameObject& target, std::string_view operation) {
    deliverDown(target, operation, Value());
}
void broadcastMessage(GameObject& target, std::string_view operation, const Value& argument) {
    deliverDown(target, operation, argument);
}

} // namespace engine
