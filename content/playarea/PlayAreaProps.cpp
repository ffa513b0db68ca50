#include "content/playarea/PlayAreaProps.h"

#include "content/playarea/LoadoutTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/MaterialGeneric.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace content {
namespace {

using engine::GameObject;
using glm::vec3;

GameObject* crate(GameObject& parent, const std::string& name, vec3 at, float yaw, bool breaksApart) {
    constexpr float kSide = 1.2f;
    GameObject* o = GameObject::create(name, &parent.transform());
    o->transform().setPosition(at + vec3(0.0f, kSide * 0.5f, 0.0f));
    o->transform().setEulerAngles({0.0f, yaw, 0.0f});
    auto* r = o->addComponent<engine::MeshRenderer>();
    // One mesh for every crate (and one for every barrel), so they draw in one instanced call.
    static const std::shared_ptr<engine::Mesh> shape = engine::Mesh::box(vec3(kSide));
    r->mesh = shape;
    r->colour = breaksApart ? glm::vec4(0.62f, 0.44f, 0.22f, 1.0f) : glm::vec4(0.48f, 0.40f, 0.30f, 1.0f);
    o->addComponent<engine::BoxCollider>()->setSize(vec3(kSide));
    auto* m = o->addComponent<game::MaterialGeneric>();
    m->type = game::MaterialType::destructable;
    m->durability = PlayAreaProps::kCrateDurability;
    if (breaksApart) m->wreck = engine::Prefab{LoadoutTemplates::kCrateWreck};
    return o;
}

// A heavy drum on its own body: hits push it about before it gives way.
GameObject* barrel(GameObject& parent, const std::string& name, vec3 at) {
    GameObject* o = GameObject::create(name, &parent.transform());
    o->transform().setPosition(at + vec3(0.0f, 0.6f, 0.0f));
    auto* r = o->addComponent<engine::MeshRenderer>();
    static const std::shared_ptr<engine::Mesh> shape = engine::Mesh::cylinder(0.4f, 1.2f);
    r->mesh = shape;
    r->colour = {0.20f, 0.42f, 0.62f, 1.0f};
    auto* c = o->addComponent<engine::CapsuleCollider>();
    c->setRadius(0.4f);
    c->setHeight(1.2f);
    o->addComponent<engine::Rigidbody>()->setMass(40.0f);
    auto* m = o->addComponent<game::MaterialGeneric>();
    m->type = game::MaterialType::reactive_destructable;
    m->durability = PlayAreaProps::kBarrelDurability;
    m->physicReactivity = 2.0f;
    return o;
}

} // namespace

void PlayAreaProps::build(const PlayAreaLayout& layout) {
    GameObject* root = GameObject::create("Props");
    for (std::size_t i = 0; i < layout.randomPlayerPositions.size(); ++i) {
        const SpawnPose& pose = layout.randomPlayerPositions[i];
        // Laid out in the pose's own frame: ahead and to the sides of where the player looks.
        const glm::quat facing(glm::radians(pose.rotation));
        auto at = [&](vec3 local) { return pose.position + facing * local; };
        const std::string n = std::to_string(i);
        crate(*root, "Crate " + n, at({3.0f, 0.0f, 7.0f}), pose.rotation.y + 10.0f, i % 2 == 0);
        crate(*root, "Crate " + n + "b", at({4.4f, 0.0f, 7.4f}), pose.rotation.y - 20.0f, false);
        barrel(*root, "Barrel " + n, at({-3.5f, 0.0f, 6.0f}));
        GameObject* ammo = engine::instantiate(LoadoutTemplates::kAmmoBox, at({-1.5f, 0.0f, 4.0f}));
        ammo->setName("AmmoBox " + n);
        ammo->transform().setParent(&root->transform());
    }
}

} // namespace content
