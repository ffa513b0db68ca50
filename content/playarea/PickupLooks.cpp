#include "content/playarea/PickupLooks.h"

#include "content/playarea/PlayAreaKit.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"

#include <cmath>
#include <memory>

namespace content {

using engine::GameObject;
using engine::Mesh;
using glm::vec3;
using glm::vec4;

namespace {

struct Meshes {
    std::shared_ptr<Mesh> notes = Mesh::box({0.30f, 0.045f, 0.14f});
    std::shared_ptr<Mesh> band = Mesh::box({0.05f, 0.05f, 0.145f});
    std::shared_ptr<Mesh> can = Mesh::box({0.30f, 0.18f, 0.13f});
    std::shared_ptr<Mesh> lid = Mesh::box({0.32f, 0.03f, 0.15f});
    std::shared_ptr<Mesh> handle = Mesh::box({0.12f, 0.02f, 0.03f});
    std::shared_ptr<Mesh> casing = Mesh::cylinder(0.012f, 0.07f, 8);
    std::shared_ptr<Mesh> tip = Mesh::sphere(0.012f, 4, 8);
};

const Meshes& meshes() {
    static const Meshes m;
    return m;
}

GameObject* part(GameObject& parent, const std::shared_ptr<Mesh>& mesh, vec3 at, vec4 colour,
                 float yaw = 0.0f) {
    GameObject* o = GameObject::create("Part", &parent.transform());
    o->transform().setLocalPosition(at);
    o->transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    show(*o, mesh, colour);
    return o;
}

GameObject* turning(GameObject& pickup) {
    GameObject* look = GameObject::create("Look", &pickup.transform());
    look->transform().setLocalPosition({0.0f, 0.35f, 0.0f});
    look->addComponent<PickupSpin>();
    return look;
}

} // namespace

void PickupSpin::Update() {
    if (!started_) {
        base_ = transform().localPosition().y;
        started_ = true;
    }
    phase_ += engine::Time::deltaTime();
    transform().setLocalEulerAngles({0.0f, std::fmod(phase_ * degreesPerSecond, 360.0f), 0.0f});
    vec3 p = transform().localPosition();
    p.y = base_ + std::sin(phase_ * 2.5f) * bob;
    transform().setLocalPosition(p);
}

void PickupLooks::money(GameObject& pickup) {
    const Meshes& m = meshes();
    GameObject* look = turning(pickup);
    const vec4 note{0.42f, 0.68f, 0.40f, 1.0f}, paper{0.93f, 0.90f, 0.78f, 1.0f};
    // Three bundles, the top one askew, as if tossed down.
    const vec3 at[] = {{0.0f, 0.0f, -0.08f}, {0.0f, 0.0f, 0.08f}, {0.01f, 0.048f, 0.0f}};
    const float yaw[] = {0.0f, 4.0f, 21.0f};
    for (int i = 0; i < 3; ++i) {
        GameObject* bundle = part(*look, m.notes, at[i], note, yaw[i]);
        part(*bundle, m.band, {0.0f, 0.0f, 0.0f}, paper);
    }
}

void PickupLooks::bullets(GameObject& pickup) {
    const Meshes& m = meshes();
    GameObject* look = turning(pickup);
    const vec4 olive{0.45f, 0.50f, 0.30f, 1.0f}, dark{0.30f, 0.33f, 0.20f, 1.0f},
        brass{0.86f, 0.68f, 0.30f, 1.0f}, lead{0.55f, 0.45f, 0.38f, 1.0f};
    part(*look, m.can, {0.0f, 0.0f, 0.0f}, olive);
    part(*look, m.lid, {0.0f, 0.105f, 0.0f}, dark);
    part(*look, m.handle, {0.0f, 0.13f, 0.0f}, dark);
    // A few rounds standing by the can.
    for (int i = 0; i < 3; ++i) {
        const vec3 base{-0.09f + 0.05f * static_cast<float>(i), -0.055f, -0.11f};
        part(*look, m.casing, base, brass);
        part(*look, m.tip, base + vec3(0.0f, 0.038f, 0.0f), lead);
    }
}

} // namespace content

using content::PickupSpin;
DT_REGISTER(PickupSpin, engine::Behaviour) {
    DT_FIELDS(c, degreesPerSecond, bob);
}
