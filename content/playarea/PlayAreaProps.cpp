#include "content/playarea/PlayAreaProps.h"

#include "content/city/kit/MeshBuilder.h"
#include "content/city/kit/MeshData.h"
#include "content/playarea/LoadoutTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/MaterialGeneric.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include <string>

namespace content {
namespace {

using engine::GameObject;
using glm::vec3;

constexpr float kSide = 1.2f;

// A slatted crate: a plank-brown box with a proud frame of battens along its twelve edges and a brace
// across each side, the wood's colour in the vertices (the renderer's colour tints it).
std::shared_ptr<engine::Mesh> crateMesh() {
    kit::MeshData data;
    kit::MeshBuilder b(data);
    const float h = kSide * 0.5f, t = 0.09f, proud = 0.02f;
    const glm::vec4 boards{0.86f, 0.70f, 0.48f, 1.0f}, battens{0.62f, 0.47f, 0.29f, 1.0f};
    b.box(vec3(-h + 0.01f), vec3(h - 0.01f), boards);
    const float e = h + proud;
    for (int axis = 0; axis < 3; ++axis)
        for (float u : {-1.0f, 1.0f})
            for (float v : {-1.0f, 1.0f}) {
                vec3 lo, hi;
                lo[axis] = -e;
                hi[axis] = e;
                const int a = (axis + 1) % 3, c = (axis + 2) % 3;
                lo[a] = u * e - (u > 0 ? t : 0.0f);
                hi[a] = u * e + (u < 0 ? t : 0.0f);
                lo[c] = v * e - (v > 0 ? t : 0.0f);
                hi[c] = v * e + (v < 0 ? t : 0.0f);
                b.box(lo, hi, battens);
            }
    // A diagonal brace on each of the four upright sides.
    const float len = std::sqrt(2.0f) * (kSide - 2.0f * t);
    for (int side = 0; side < 4; ++side) {
        const glm::quat around =
            glm::angleAxis(glm::radians(90.0f * static_cast<float>(side)), vec3(0, 1, 0));
        glm::mat4 m = glm::mat4_cast(around);
        m = glm::translate(m, vec3(0.0f, 0.0f, e - proud * 0.5f));
        m = glm::rotate(m, glm::radians(45.0f), vec3(0, 0, 1));
        m = glm::scale(m, vec3(len, t, proud * 2.0f));
        b.box(m, battens);
    }
    return data.toMesh("crate");
}

// A steel drum: the shell, two rolled hoops and a lid rim.
std::shared_ptr<engine::Mesh> drumMesh() {
    kit::MeshData data;
    kit::MeshBuilder b(data);
    const glm::vec4 paint{0.86f, 0.90f, 0.96f, 1.0f}, steel{0.62f, 0.66f, 0.72f, 1.0f};
    b.cylinder(vec3(0.0f, -0.6f, 0.0f), 0.4f, 0.4f, 1.2f, 14, paint);
    for (float y : {-0.22f, 0.18f})
        b.cylinder(vec3(0.0f, y, 0.0f), 0.415f, 0.415f, 0.05f, 14, steel);
    b.cylinder(vec3(0.0f, 0.56f, 0.0f), 0.41f, 0.41f, 0.05f, 14, steel);
    return data.toMesh("drum");
}

GameObject* crate(GameObject& parent, const std::string& name, vec3 at, float yaw, bool breaksApart) {
    GameObject* o = GameObject::create(name, &parent.transform());
    o->transform().setPosition(at + vec3(0.0f, kSide * 0.5f, 0.0f));
    o->transform().setEulerAngles({0.0f, yaw, 0.0f});
    auto* r = o->addComponent<engine::MeshRenderer>();
    // One mesh for every crate (and one for every barrel), so they draw in one instanced call.
    static const std::shared_ptr<engine::Mesh> shape = crateMesh();
    r->mesh = shape;
    // The crates that break apart are the newer, paler wood.
    r->colour = breaksApart ? glm::vec4(1.0f) : glm::vec4(0.78f, 0.74f, 0.70f, 1.0f);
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
    static const std::shared_ptr<engine::Mesh> shape = drumMesh();
    r->mesh = shape;
    r->colour = {0.24f, 0.48f, 0.70f, 1.0f};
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
