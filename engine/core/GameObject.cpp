/*
 * Creates objects through the running Engine, attaches components and answers lookups by class,
 * name and tag. Activity is held twice: an object's own flag, and a cached result that also counts
 * its ancestors and is refreshed down the tree when a flag changes. Lookups skip destroyed entries
 * still in the lists.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject* GameObject::create(std::string name, Transform* parent) {
    return Engine::current().createObject(std::move(name), parent);
}

// Reads the parent's cached flag without recomputing it, so that must already be right. Setting
// this object before its children keeps it so all the way down.
void GameObject::refreshActiveInHierarchy() {
    const Transform* parent = transform_ ? transform_->parent() : nullptr;
    activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (transform_)
        for (auto* child : transform_->children())
            child->gameObject().refreshActiveInHierarchy();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the refresh overwrites it, so the Engine can compare old and new.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    refreshActiveInHierarchy();
    Engine::current().activationChanged(*this, was);
}

Component* GameObject::attach(std::unique_ptr<Component> c, std::uint8_t frameHooks) {
    Component* raw = c.get();
    // The owner and hooks are set before the Engine hears of the component.
    raw->gameObject_ = this;
    raw->frameHooks_ = frameHooks;
    components_.push_back(std::move(c));
    Engine::current().componentAttached(*raw);
    return raw;
}

Component* GameObject::addComponent(const ClassInfo& cls) {
    return cls.addTo ? cls.addTo(*this) : nullptr;
}

Component* GameObject::getComponent(const ClassInfo& cls) const {
    for (auto& c : components_)
        if (c->isAlive())
            if (auto* ci = c->classInfo(); ci && ci->isA(cls)) return c.get();
    return nullptr;
}

GameObject* GameObject::find(std::string_view name) {
    for (auto& go : Engine::current().objects())
        if (go->isAlive() && go->name_ == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    for (auto& go : Engine::current().objects())
        if (go->isAlive() && go->tag_ == tag && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& go : Engine::current().objects())
        if (go->isAlive() && go->tag_ == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

void dontDestroyOnLoad(GameObject& object) {
    object.transform().root().gameObject().keepOnLoad_ = true;
}

} // namespace engine
