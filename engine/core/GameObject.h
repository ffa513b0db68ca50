#pragma once
// A named object in the scene: a tag, a layer, an own active flag, a transform and components.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ClassInfo;

class GameObject final : public Object {
public:
    // Creates an object in the running engine. Inside a scene or template build the Awake of its
    // components waits until the whole build is done, so they can find each other.
    static GameObject* create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& objectName() const override { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    // Own flag and every ancestor's (kept up to date on setActive and reparenting).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }

    template <class T> T* addComponent();
    Component* addComponent(const ClassInfo& cls);
    template <class T> T* getComponent() const;
    Component* getComponent(const ClassInfo& cls) const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    // Calls fn(T&) for each live component of type T, in order, without building a list.
    template <class T, class Fn> void forEachComponent(Fn&& fn) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects only, as the game expects of a search by name or tag.
    static GameObject* find(std::string_view name);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

    bool keptOnLoad() const { return keepOnLoad_; }

private:
    friend class Engine;
    friend class Transform;
    friend void dontDestroyOnLoad(GameObject&);
    explicit GameObject(std::string name);
    Component* attach(std::unique_ptr<Component> c, std::uint8_t frameHooks);
    // Recomputes the cached active-in-hierarchy flag of this object and everything below it.
    void refreshActiveInHierarchy();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepOnLoad_ = false;
    bool awaitingAwake_ = false; // built inside a scene or template build that has not finished
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Keeps the object (with its children) through scene loads. Applies to its root.
void dontDestroyOnLoad(GameObject& object);

template <class T> T* GameObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(attach(std::make_unique<T>(), Component::frameHooksOf<T>()));
}

template <class T, class Fn> void GameObject::forEachComponent(Fn&& fn) const {
    // By index: fn may add components to this object, which it then does not see.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->isAlive())
            if (auto* t = dynamic_cast<T*>(c)) fn(*t);
    }
}

template <class T> T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (c->isAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (c->isAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* child : transform_->children())
        if (auto* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    auto own = getComponents<T>();
    out.insert(out.end(), own.begin(), own.end());
    for (auto* child : transform_->children()) {
        auto sub = child->gameObject().getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

} // namespace engine
