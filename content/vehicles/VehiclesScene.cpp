// "Vehicles": every style in a row with its lamps lit, and behind them more of each in other paints, seen
// from the back: braking, reversing, steering, a door open, the police light bar flashing. "VehiclesClose"
// looks at the front row from nearer.
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleLights.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"

#include <glm/gtc/quaternion.hpp>

namespace content::vehicles {
namespace {

using glm::vec3;

// Builds one vehicle under root and poses it relative to root; yaw is in degrees about the
// vertical axis. The object comes back so that the caller can set its lamps, doors and steering
// afterwards.
engine::GameObject* place(engine::Transform& root, VehicleStyle style, std::uint32_t seed, vec3 at, float yaw,
                          const char* name = "") {
    engine::GameObject* v = VehicleBody::build(VehicleLook::make(style, seed), &root, name);
    v->transform().setLocalPosition(at);
    v->transform().setLocalRotation(glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0)));
    return v;
}

// Needs a vehicle with its VehicleLights on the object itself, since children are not searched.
// The reference is to the live component, so setting a flag on it changes that vehicle.
VehicleLights& lights(engine::GameObject* v) {
    return *v->getComponent<VehicleLights>();
}

// Both scenes get the same vehicles, ground and light; close changes only the camera's field of
// view and pose.
void buildVehicles(bool close) {
    engine::SceneLighting& light =
        engine::Engine::current().ensureService<engine::RenderService>().lighting();
    light.fog = false;
    light.lightDirection = glm::normalize(vec3(-0.45f, -1.0f, -0.55f));
    light.lightColour = {1.0f, 0.95f, 0.86f};
    light.ambient = {0.42f, 0.45f, 0.52f};
    light.shadowDistance = 60.0f;

    engine::GameObject* root = engine::GameObject::create("Vehicles");
    engine::GameObject* ground = engine::GameObject::create("Ground", &root->transform());
    // The slab is 0.5 thick, so a centre at -0.25 puts its top at y = 0, the height the vehicles
    // are placed at.
    ground->transform().setPosition({0, -0.25f, 0});
    ground->transform().setLocalScale({120, 0.5f, 120});
    auto* gr = ground->addComponent<engine::MeshRenderer>();
    gr->mesh = engine::Mesh::box();
    gr->colour = {0.36f, 0.37f, 0.38f, 1};

    engine::Transform& t = root->transform();
    // The front row: one of each, head lamps on, turned a little to show a flank.
    const VehicleStyle row[] = {VehicleStyle::Hatchback, VehicleStyle::Saloon, VehicleStyle::Van,
                                VehicleStyle::Taxi,      VehicleStyle::Police, VehicleStyle::Motorbike};
    // The camera looks down -z, so +x is on its left.
    const std::uint32_t seeds[] = {5, 3, 1, 1, 1, 2};
    float x = 8.0f;
    // row and seeds are read with the same index, so a style added to one needs a seed in the
    // other and a higher count here.
    for (int i = 0; i < 6; ++i) {
        const VehicleStyle style = row[i];
        engine::GameObject* v = place(t, style, seeds[i], {x, 0, 0}, 35.0f, VehicleLook::styleName(style));
        lights(v).headlights = true;
        // The step is taken after placing, so the van's extra room lies between it and the taxi:
        // the row falls at x = 8.0, 4.9, 1.8, -1.6, -4.7 and -7.8.
        x -= style == VehicleStyle::Van ? 3.4f : 3.1f;
    }
    // These lookups run before the back row is built, so its own police car, saloon, hatchback and
    // motorbike can't be found in place of the front ones. The names must match what styleName
    // gave the front row.
    lights(engine::GameObject::find("Police")).flashing = true;
    VehicleBody::openDoor(*engine::GameObject::find("Saloon"), true, 60.0f);
    VehicleBody::openDoor(*engine::GameObject::find("Saloon"), false, 60.0f);
    VehicleBody::steer(*engine::GameObject::find("Hatchback"), -25.0f);
    VehicleBody::steer(*engine::GameObject::find("Motorbike"), 20.0f);

    // Behind: the others in other paints, tails to the camera, braking, reversing, steering.
    struct Back {
        VehicleStyle style;
        std::uint32_t seed;
        bool brake, reverse;
        float steer;
    };
    const Back back[] = {
        {VehicleStyle::Hatchback, 11, true, false, 0},  {VehicleStyle::Saloon, 12, true, false, 20},
        {VehicleStyle::Hatchback, 13, false, true, 0},  {VehicleStyle::Van, 14, true, false, 0},
        {VehicleStyle::Saloon, 15, false, false, -20},  {VehicleStyle::Motorbike, 16, true, false, 0},
        {VehicleStyle::Hatchback, 17, true, false, 25}, {VehicleStyle::Police, 18, true, false, 0}};
    x = 9.0f;
    for (const Back& b : back) {
        // 200 degrees is a half turn plus 20, so the tails show at a slight angle.
        engine::GameObject* v = place(t, b.style, b.seed, {x, 0, -7.5f}, 200.0f);
        lights(v).braking = b.brake;
        lights(v).reversing = b.reverse;
        // Taken from the style rather than the table, so a police car added to the table flashes
        // too.
        lights(v).flashing = b.style == VehicleStyle::Police;
        VehicleBody::steer(*v, b.steer);
        // The motorbike is narrower, so its neighbour stands closer: it is at x = -3.5 and the
        // next hatchback at -5.3.
        x -= b.style == VehicleStyle::Motorbike ? 1.8f : 2.5f;
    }

    engine::GameObject* cameraObject = engine::GameObject::create("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->addComponent<engine::Camera>();
    camera->clearColour = {0.62f, 0.74f, 0.88f, 1.0f};
    camera->fieldOfView = close ? 40.0f : 50.0f;
    camera->farClipPlane = 300.0f;
    if (close) {
        // Aimed almost at x = -4.7, where the police car stands in the front row.
        cameraObject->transform().setPosition({-3.2f, 1.9f, 6.4f});
        cameraObject->transform().lookAt({-4.6f, 0.7f, 0.0f});
    } else {
        cameraObject->transform().setPosition({0.0f, 6.0f, 14.5f});
        cameraObject->transform().lookAt({0.0f, 0.6f, -3.0f});
    }
}

const engine::SceneRegistration vehicles({"Vehicles"}, [] { buildVehicles(false); });
const engine::SceneRegistration vehiclesClose({"VehiclesClose"}, [] { buildVehicles(true); });

} // namespace
} // namespace content::vehicles
