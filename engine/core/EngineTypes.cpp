// Registration of the engine's own object types for scenes, messages and the command language.
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

using engine::Behaviour;
using engine::Component;
using engine::GameObject;
using engine::Transform;

// A GameObject returned by reference would be described as a struct, which has no load and reads
// as an empty Value. A Ref has one, so the getters wrap their results.
DT_REGISTER(Component, void) {
    c.property("gameObject", [](Component& x) { return engine::Ref<GameObject>(&x.gameObject()); });
    c.property("transform", [](Component& x) { return engine::Ref<Transform>(&x.transform()); });
}

// Naming Component as the base lets findField reach gameObject and transform from here. The base
// is looked up at each search, so the registration order of the two does not matter.
DT_REGISTER(Behaviour, Component) {
    c.property(
        "enabled", [](Behaviour& b) { return b.enabled(); }, [](Behaviour& b, bool v) { b.setEnabled(v); });
    c.property("isActiveAndEnabled", [](Behaviour& b) { return b.isActiveAndEnabled(); });
}

DT_REGISTER(GameObject, void) {
    c.property(
        "name", [](GameObject& g) { return g.name(); }, [](GameObject& g, std::string n) { g.setName(n); });
    c.property(
        "tag", [](GameObject& g) { return g.tag(); }, [](GameObject& g, std::string t) { g.setTag(t); });
    // The setter goes through storeScalar, so a layer takes 3 but throws std::invalid_argument for
    // 2.5.
    c.property(
        "layer", [](GameObject& g) { return g.layer(); }, [](GameObject& g, int l) { g.setLayer(l); });
    // Read-only and counts the ancestors: an object with its own flag on under an inactive parent
    // reads active false but activeSelf true.
    c.property("active", [](GameObject& g) { return g.activeInHierarchy(); });
    c.property(
        "activeSelf", [](GameObject& g) { return g.activeSelf(); },
        [](GameObject& g, bool a) { g.setActive(a); });
    // Registered again because GameObject has no registered base to inherit it from.
    c.property("transform", [](GameObject& g) { return engine::Ref<Transform>(&g.transform()); });
    c.op("SetActive", &GameObject::setActive);
}

DT_REGISTER(Transform, Component) {
    c.property(
        "position", [](Transform& t) { return t.position(); },
        [](Transform& t, glm::vec3 p) { t.setPosition(p); });
    c.property(
        "localPosition", [](Transform& t) { return t.localPosition(); },
        [](Transform& t, glm::vec3 p) { t.setLocalPosition(p); });
    c.property(
        "eulerAngles", [](Transform& t) { return t.eulerAngles(); },
        [](Transform& t, glm::vec3 e) { t.setEulerAngles(e); });
    c.property(
        "localEulerAngles", [](Transform& t) { return t.localEulerAngles(); },
        [](Transform& t, glm::vec3 e) { t.setLocalEulerAngles(e); });
    c.property(
        "localScale", [](Transform& t) { return t.localScale(); },
        [](Transform& t, glm::vec3 s) { t.setLocalScale(s); });
    c.property("lossyScale", [](Transform& t) { return t.lossyScale(); });
    c.property("forward", [](Transform& t) { return t.forward(); });
    // Storing an empty object reference gives an empty Ref, so setParent then receives nullptr.
    c.property(
        "parent", [](Transform& t) { return engine::Ref<Transform>(t.parent()); },
        [](Transform& t, engine::Ref<Transform> p) { t.setParent(p.get()); });
    // Int is the one plain integer type with a description; returning another would fail to
    // compile.
    c.property("childCount", [](Transform& t) { return static_cast<int>(t.childCount()); });
}
