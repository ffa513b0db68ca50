#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject* GameObject::create(std::string name, Transform* parent) {
    return Engine::current().createObject(std::move(name), parent);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    Engine::current().activationChanged(*this, was);
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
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
