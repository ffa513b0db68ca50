// "Wrecks": how a battered vehicle looks, left to right as the camera sees it: a smoking car, a burning
// one (kept burning), a burnt wreck under its plume, and a van that catches and blows up 108 frames after the
// scene opens, throwing the crates beside it, so a screenshot of frame 120 shows it mid-burst.
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleLights.h"
#include "content/vehicles/VehicleWreckKit.h"
#include "content/vehicles/WreckShow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "packages/vehicles/VehicleDamage.h"

#include <glm/gtc/quaternion.hpp>

namespace content::vehicles {
namespace {

using glm::vec3;

// Builds a vehicle, fits it for wrecking and brings it down to health, taken as what is left out
// of 100: 30 deals 70 damage, and 0 deals the full 100. The returned damage component lets the
// caller hand the vehicle to WreckShow.
packages::VehicleDamage& place(engine::Transform& root, VehicleStyle style, std::uint32_t seed, vec3 at,
                               const char* name, float health) {
    engine::GameObject* v = VehicleBody::build(VehicleLook::make(style, seed), &root, name);
    v->transform().setLocalPosition(at);
    v->transform().setLocalRotation(glm::angleAxis(glm::radians(30.0f), vec3(0, 1, 0)));
    v->getComponent<VehicleLights>()->headlights = true;
    // Comes before the damage is dealt because equip installs the explosion and the hook that
    // wakes it, and the wreck is dealt its full 100 straight away. The lamps must exist by now
    // too, as equip lists them for the explosion to switch off.
    packages::VehicleDamage& damage = VehicleWreckKit::equip(*v, style);
    damage.damage(100.0f - health);
    return damage;
}

void crate(engine::Transform& root, vec3 at) {
    engine::GameObject* c = engine::GameObject::create("Crate", &root);
    // at is the crate's centre: with sides of 0.6, a height of 0.3 stands it on the ground at y =
    // 0.
    c->transform().setPosition(at);
    c->transform().setLocalScale(vec3(0.6f));
    auto* r = c->addComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::box();
    r->colour = {0.62f, 0.45f, 0.26f, 1.0f};
    c->addComponent<engine::BoxCollider>();
    c->addComponent<engine::Rigidbody>()->setMass(40.0f);
}

void buildWrecks() {
    engine::SceneLighting& light =
        engine::Engine::current().ensureService<engine::RenderService>().lighting();
    light.fog = false;
    light.lightDirection = glm::normalize(vec3(-0.45f, -1.0f, -0.55f));
    light.lightColour = {1.0f, 0.95f, 0.86f};
    light.ambient = {0.42f, 0.45f, 0.52f};
    light.shadowDistance = 60.0f;

    engine::GameObject* root = engine::GameObject::create("Wrecks");
    engine::Transform& t = root->transform();
    engine::GameObject* ground = engine::GameObject::create("Ground", &t);
    ground->transform().setPosition({0, -0.25f, 0});
    ground->transform().setLocalScale({120, 0.5f, 120});
    auto* gr = ground->addComponent<engine::MeshRenderer>();
    gr->mesh = engine::Mesh::box();
    gr->colour = {0.36f, 0.37f, 0.38f, 1};
    // The crates have rigid bodies, so the ground needs a collider to hold them up.
    ground->addComponent<engine::BoxCollider>();

    // The camera looks down -z, so +x is on its left.
    place(t, VehicleStyle::Saloon, 4, {7.5f, 0, 0}, "Smoking", 30.0f);
    // Starts at 14, the value WreckShow holds by default, so its health doesn't jump on the first
    // Update.
    packages::VehicleDamage& burning = place(t, VehicleStyle::Hatchback, 6, {2.5f, 0, 0}, "Burning", 14.0f);
    place(t, VehicleStyle::Taxi, 1, {-2.5f, 0, 0}, "Wreck", 0.0f);
    // Left with 40, so it stands damaged but not yet spent until WreckShow takes the rest.
    packages::VehicleDamage& bursting = place(t, VehicleStyle::Van, 2, {-8.0f, 0, 0}, "Bursting", 40.0f);
    // The frame count and the held health keep their defaults; only the two vehicles are set here.
    // Without this component the van would not be burst by the timer and the burning car's health
    // would not be held.
    auto* show = root->addComponent<WreckShow>();
    show->target = &bursting;
    show->keepBurning = &burning;
    // The crates stand round the van at x = -8, each between about 3.0 and 3.4 from its origin,
    // near enough to be caught by the blast yet clear of its middle.
    crate(t, {-10.8f, 0.3f, 1.0f});
    crate(t, {-10.6f, 0.3f, -1.6f});
    crate(t, {-7.0f, 0.3f, -3.2f});

    engine::GameObject* cameraObject = engine::GameObject::create("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->addComponent<engine::Camera>();
    camera->clearColour = {0.62f, 0.74f, 0.88f, 1.0f};
    camera->fieldOfView = 50.0f;
    camera->farClipPlane = 300.0f;
    // Raised and set back on the row's centre line, looking at a point above the ground so that
    // smoke over the vehicles is in view as well.
    cameraObject->transform().setPosition({0.0f, 5.5f, 15.0f});
    cameraObject->transform().lookAt({0.0f, 1.6f, 0.0f});
}

const engine::SceneRegistration wrecks({"Wrecks"}, [] { buildWrecks(); });

} // namespace
} // namespace content::vehicles
