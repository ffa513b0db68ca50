/*
 * Turns finished batches and library props into scene objects, with KitMaterials::apply setting
 * each renderer's textures and glow. A batch becomes one object, while a prop becomes a parent
 * holding the colliders with a child renderer per part. Those children carry their part's role as
 * their name, and lightSignal later finds the lamps of a spawned signal by that name alone.
 */
#include "content/city/kit/KitSpawner.h"

#include "content/city/kit/KitMaterials.h"
#include "content/city/kit/PropLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace content::kit {

// The result matches `batches` index for index. A layered batch counts as neither asphalt nor
// pavement, so it casts shadows, ground included.
std::vector<engine::GameObject*> KitSpawner::spawnBatches(const std::vector<StaticBatch>& batches,
                                                          engine::Transform* parent, float glow) {
    std::vector<engine::GameObject*> out;
    const KitMaterials& materials = KitMaterials::shared();
    for (const auto& b : batches) {
        auto* go = engine::GameObject::create("Chunk " + std::to_string(b.chunk.x) + "," +
                                                  std::to_string(b.chunk.y) + " " +
                                                  std::to_string(static_cast<int>(b.material)),
                                              parent);
        auto* r = go->addComponent<engine::MeshRenderer>();
        r->mesh = b.mesh;
        materials.apply(b.material, *r, glow);
        // Flat ground casts nothing worth a shadow pass.
        r->castShadows = b.material != KitMaterial::Asphalt && b.material != KitMaterial::Pavement;
        out.push_back(go);
    }
    return out;
}

engine::GameObject* KitSpawner::spawnProp(PropKind kind, int variant, glm::vec3 position, float yaw,
                                          engine::Transform* parent, bool colliders) {
    const PropModel& model = PropLibrary::shared().prop(kind, variant);
    auto* go = engine::GameObject::create("Prop " + std::to_string(static_cast<int>(kind)), parent);
    go->transform().setPosition(position);
    go->transform().setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    const KitMaterials& materials = KitMaterials::shared();
    for (const auto& p : model.parts) {
        // Renaming these children, or nesting them deeper, would hide a signal's lamps from
        // lightSignal, which looks at direct children by name.
        auto* part = engine::GameObject::create(p.role, &go->transform());
        auto* r = part->addComponent<engine::MeshRenderer>();
        r->mesh = p.mesh;
        materials.apply(p.material, *r);
    }
    if (!colliders) return go;
    // Colliders go on the prop itself, not on its parts, so their centres are offsets from the
    // prop's origin.
    for (const auto& c : model.colliders) {
        if (c.shape == PropCollider::Shape::Box) {
            auto* box = go->addComponent<engine::BoxCollider>();
            box->setSize(c.size);
            box->setCenter(c.centre);
        } else {
            auto* capsule = go->addComponent<engine::CapsuleCollider>();
            // For a capsule, size.x is the diameter and size.y the height: 0.4 across gives a
            // radius of 0.2. size.z is not used.
            capsule->setRadius(c.size.x * 0.5f);
            capsule->setHeight(c.size.y);
            capsule->setCenter(c.centre);
        }
    }
    return go;
}

// Black doubles as the answer for "not a lamp", so a new lamp role needs a colour here before
// lightSignal will touch it.
glm::vec3 KitSpawner::signalColour(std::string_view role) {
    if (role == "red" || role == "stop") return {1.0f, 0.12f, 0.08f};
    if (role == "amber") return {1.0f, 0.62f, 0.10f};
    if (role == "green") return {0.20f, 1.0f, 0.45f};
    if (role == "walk") return {0.95f, 0.97f, 1.0f};
    return glm::vec3(0.0f);
}

// Overwrites the emissive colour that spawnProp set through apply, so call it after spawning and
// again at each change of light. Names are compared exactly: "red" and "stop" share a colour, but
// asking for one does not light the other.
void KitSpawner::lightSignal(engine::GameObject& signal, std::string_view role) {
    for (engine::Transform* child : signal.transform().children()) {
        const std::string& name = child->gameObject().name();
        if (signalColour(name) == glm::vec3(0.0f)) continue; // the housing, not a lamp
        if (auto* r = child->gameObject().getComponent<engine::MeshRenderer>())
            r->emissive = name == role ? signalColour(name) : glm::vec3(0.0f);
    }
}

} // namespace content::kit
