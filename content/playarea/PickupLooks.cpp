/*
 * Builds the models that make street pickups recognisable, and animates them. Each look hangs its
 * parts from a child of the pickup that carries a PickupSpin, so the pickup's own transform is
 * left alone while the model turns and bobs. The guns add a still, glowing ring beneath. The
 * meshes are made once and shared by all the pickups, while position, angle and colour belong to
 * the single part.
 */
#include "content/playarea/PickupLooks.h"

#include "content/playarea/PlayAreaKit.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <glm/trigonometric.hpp>

#include <cmath>
#include <memory>

namespace content {

using engine::GameObject;
using engine::Mesh;
using glm::vec3;
using glm::vec4;

namespace {

// The gun shapes here double the sizes used for the guns in hand, such as a receiver of 0.10 x
// 0.14 x 0.64 against 0.05 x 0.07 x 0.32, so a change to one model has to be repeated in the
// other.
struct Meshes {
    std::shared_ptr<Mesh> notes = Mesh::box({0.30f, 0.045f, 0.14f});
    std::shared_ptr<Mesh> band = Mesh::box({0.05f, 0.05f, 0.145f});
    std::shared_ptr<Mesh> can = Mesh::box({0.30f, 0.18f, 0.13f});
    std::shared_ptr<Mesh> lid = Mesh::box({0.32f, 0.03f, 0.15f});
    std::shared_ptr<Mesh> handle = Mesh::box({0.12f, 0.02f, 0.03f});
    std::shared_ptr<Mesh> casing = Mesh::cylinder(0.012f, 0.07f, 8);
    std::shared_ptr<Mesh> tip = Mesh::sphere(0.012f, 4, 8);
    // The street guns, twice the size of the ones in hand so they read from the pavement.
    std::shared_ptr<Mesh> receiver = Mesh::box({0.10f, 0.14f, 0.64f});
    std::shared_ptr<Mesh> rifleBarrel = Mesh::cylinder(0.024f, 0.68f, 10);
    std::shared_ptr<Mesh> handguard = Mesh::box({0.11f, 0.10f, 0.36f});
    std::shared_ptr<Mesh> stock = Mesh::box({0.08f, 0.16f, 0.52f});
    std::shared_ptr<Mesh> magazine = Mesh::box({0.07f, 0.34f, 0.12f});
    std::shared_ptr<Mesh> grip = Mesh::box({0.07f, 0.18f, 0.08f});
    std::shared_ptr<Mesh> housing = Mesh::box({0.24f, 0.26f, 0.60f});
    std::shared_ptr<Mesh> carryHandle = Mesh::box({0.06f, 0.20f, 0.28f});
    std::shared_ptr<Mesh> ammoBox = Mesh::box({0.20f, 0.24f, 0.28f});
    std::shared_ptr<Mesh> mgBarrel = Mesh::cylinder(0.024f, 1.1f, 8);
    std::shared_ptr<Mesh> clamp = Mesh::box({0.20f, 0.20f, 0.04f});
    std::shared_ptr<Mesh> ring = Mesh::cylinder(0.55f, 0.03f, 24);
};

const Meshes& meshes() {
    // Built on the first call rather than at program start, then kept until the program ends.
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

GameObject* turning(GameObject& pickup, float height = 0.35f) {
    GameObject* look = GameObject::create("Look", &pickup.transform());
    // The height must be set before the first update, because PickupSpin takes the position it
    // finds then as the middle of its bob.
    look->transform().setLocalPosition({0.0f, height, 0.0f});
    look->addComponent<PickupSpin>();
    return look;
}

// A part lying along the gun's +z (a cylinder is made along y).
GameObject* along(GameObject& parent, const std::shared_ptr<Mesh>& mesh, vec3 at, vec4 colour) {
    GameObject* o = part(parent, mesh, at, colour);
    // Replaces the rotation that part has just set, so a yaw would be lost here.
    o->transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    return o;
}

// The gun held up at a slant over a ring that glows on the ground in the gun's colour, so a pickup
// worth walking to stands out from the street's litter; `gun` is the child the model is built under.
GameObject* gunStand(GameObject& pickup, vec4 glow) {
    // Parented to the pickup and not to the turning look, so the ring stays on the ground while
    // the gun moves.
    GameObject* ring = part(pickup, meshes().ring, {0.0f, 0.03f, 0.0f}, glow);
    if (auto* r = ring->getComponent<engine::MeshRenderer>()) r->emissive = vec3(glow) * 0.8f;
    GameObject* look = turning(pickup, 0.75f);
    look->getComponent<PickupSpin>()->degreesPerSecond = 70.0f;
    look->getComponent<PickupSpin>()->bob = 0.1f;
    // The slant needs an object of its own: PickupSpin overwrites the look's whole rotation each
    // frame and would wipe it out. Turning by -12 degrees about x lifts the muzzle.
    GameObject* gun = GameObject::create("Gun", &look->transform());
    gun->transform().setLocalEulerAngles({-12.0f, 0.0f, 0.0f});
    return gun;
}

const vec4 kGunMetal{0.18f, 0.19f, 0.21f, 1.0f}, kBlued{0.28f, 0.30f, 0.34f, 1.0f},
    kWood{0.55f, 0.32f, 0.14f, 1.0f};

} // namespace

void PickupSpin::Update() {
    // The resting height is read on the first update, not at creation, since the look is placed
    // before its spin is added but may still be moved afterwards.
    if (!started_) {
        base_ = transform().localPosition().y;
        started_ = true;
    }
    phase_ += engine::Time::deltaTime();
    // The angle comes from the total time, not from adding to the last angle: at 70 degrees per
    // second, 6 seconds make 420, which wraps to 60.
    transform().setLocalEulerAngles({0.0f, std::fmod(phase_ * degreesPerSecond, 360.0f), 0.0f});
    vec3 p = transform().localPosition();
    // One bob takes about 2.5 seconds (2 pi / 2.5). With a gun's height of 0.75 and bob of 0.1 it
    // moves between 0.65 and 0.85.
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
        // A child of its bundle, the band takes on the same yaw; it is slightly thicker than the
        // notes, so it shows all round.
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
        // The casing is 0.07 tall, so a centre at -0.055 puts its foot at -0.09, level with the
        // bottom of the can.
        const vec3 base{-0.09f + 0.05f * static_cast<float>(i), -0.055f, -0.11f};
        part(*look, m.casing, base, brass);
        part(*look, m.tip, base + vec3(0.0f, 0.038f, 0.0f), lead);
    }
}

void PickupLooks::ak47(GameObject& pickup) {
    const Meshes& m = meshes();
    GameObject* gun = gunStand(pickup, {1.0f, 0.62f, 0.18f, 1.0f});
    part(*gun, m.receiver, {0.0f, 0.0f, 0.0f}, kBlued);
    along(*gun, m.rifleBarrel, {0.0f, 0.03f, 0.64f}, kGunMetal);
    part(*gun, m.handguard, {0.0f, 0.0f, 0.44f}, kWood);
    // The part helper only takes a yaw, so pieces that lean forward or back get their pitch
    // afterwards.
    part(*gun, m.stock, {0.0f, -0.06f, -0.56f}, kWood)->transform().setLocalEulerAngles({8.0f, 0.0f, 0.0f});
    part(*gun, m.magazine, {0.0f, -0.2f, 0.12f}, kGunMetal)
        ->transform()
        .setLocalEulerAngles({20.0f, 0.0f, 0.0f});
    part(*gun, m.grip, {0.0f, -0.14f, -0.24f}, kWood)->transform().setLocalEulerAngles({-20.0f, 0.0f, 0.0f});
}

void PickupLooks::machineGun(GameObject& pickup) {
    const Meshes& m = meshes();
    GameObject* gun = gunStand(pickup, {1.0f, 0.25f, 0.18f, 1.0f});
    part(*gun, m.housing, {0.0f, 0.0f, -0.2f}, kGunMetal);
    part(*gun, m.carryHandle, {0.0f, 0.22f, -0.2f}, kBlued);
    part(*gun, m.ammoBox, {-0.22f, -0.08f, -0.26f}, {0.30f, 0.34f, 0.20f, 1.0f});
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.0f * static_cast<float>(i));
        along(*gun, m.mgBarrel, {0.07f * std::cos(a), 0.07f * std::sin(a), 0.62f}, kBlued);
    }
    part(*gun, m.clamp, {0.0f, 0.0f, 0.95f}, kGunMetal)->transform().setLocalEulerAngles({0.0f, 0.0f, 45.0f});
}

} // namespace content

using content::PickupSpin;
// Only the two settings are listed; the phase and resting height are working state that each spin
// finds for itself.
DT_REGISTER(PickupSpin, engine::Behaviour) {
    DT_FIELDS(c, degreesPerSecond, bob);
}
