/*
 * Keeps the named builders of templates and turns a name into a placed object. Both instantiate
 * overloads end in the one taking a name, which looks up the builder, runs it in a build scope,
 * then names, parents and poses the root. An unknown name or an empty prefab logs an error and
 * returns null.
 */
#include "engine/core/Template.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "engine/core/NamedBuilders.h"

namespace engine {

namespace {
NamedBuilders<Templates::Builder>& builders() {
    // Made on first use, so a registration running during static initialisation finds it ready
    // whatever the order of the files.
    static NamedBuilders<Templates::Builder> b;
    return b;
}
} // namespace

void Templates::add(std::string name, Builder builder) {
    builders().add(std::move(name), std::move(builder));
}
bool Templates::exists(std::string_view name) {
    return builders().exists(name);
}
std::vector<std::string> Templates::names() {
    return builders().names();
}

GameObject* instantiate(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    const Templates::Builder* builder = builders().find(name);
    if (!builder) {
        Debug::logError("The template '" + std::string(name) +
                        "' you want to instantiate is not registered.");
        return nullptr;
    }
    GameObject* root = nullptr;
    {
        Engine::BuildScope scope;
        root = (*builder)();
        if (!root) return nullptr;
        root->setName(std::string(name) + "(Clone)");
        // The template's own pose is relative to where it is placed.
        Transform& t = root->transform();
        const glm::vec3 localPos = t.localPosition();
        const glm::quat localRot = t.localRotation();
        // The parent goes in first, keeping the local scale; the world setters below then cancel
        // the parent's pose. A root built at (0, 1, 0) and placed unrotated at (5, 0, 0) ends at
        // world (5, 1, 0).
        if (parent) t.setParent(parent, false);
        t.setPosition(position + rotation * localPos);
        t.setRotation(rotation * localRot);
    }
    return root;
}

GameObject* instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    if (!prefab) {
        Debug::logError("The template you want to instantiate is empty.");
        return nullptr;
    }
    return instantiate(prefab.name, position, rotation, parent);
}

TemplateRegistration::TemplateRegistration(const char* name, Templates::Builder builder) {
    Templates::add(name, std::move(builder));
}

} // namespace engine
