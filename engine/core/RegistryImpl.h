/*
 * Converts an Object pointer to a requested type, crossing between a game object and its
 * components, and fills a type's registry entry with type-erased cast and add functions.
 */
#pragma once
// Template parts of the registry that need the full GameObject and Component types.
#include "engine/core/GameObject.h"

namespace engine {

// An exact cast wins before any crossing; a null pointer fails every cast and gives nullptr.
template <class Target> Target* resolveAs(Object* o) {
    if (auto* t = dynamic_cast<Target*>(o)) return t;
    if constexpr (std::is_base_of_v<Component, Target>)
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->getComponent<Target>();
    if constexpr (std::is_same_v<Target, GameObject>)
        if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

template <class T> ClassInfo& declareClass(const char* name, std::type_index base) {
    auto& info = Registry::instance().declare(name, typeid(T), base);
    // The void* holds the address of the T part, so it may only be cast back to T*.
    if constexpr (std::is_base_of_v<Object, T>)
        info.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    if constexpr (std::is_base_of_v<Component, T>) {
        info.isComponent = true;
        // Abstract types, those without a default constructor and Transform get no addTo here.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                      !std::is_same_v<T, Transform>)
            info.addTo = [](GameObject& g) -> Component* { return g.addComponent<T>(); };
    }
    return info;
}

} // namespace engine
