// "CityKit" (and "CityKitDusk", the same at nightfall): a street corner showing the city kit. Two roads meet
// at a junction with stop lines and zebra crossings; four paved blocks with kerbs round them; one building of
// each kind across the road from a plaza with a fountain, trees and benches; every prop along the pavements.
// The buildings, roads and still props are merged into chunk batches; the signals stay separate objects whose
// lamps can be switched.
#include "content/city/kit/BuildingGenerator.h"
#include "content/city/kit/KitMaterials.h"
#include "content/city/kit/KitSpawner.h"
#include "content/city/kit/PropLibrary.h"
#include "content/city/kit/RoadBuilder.h"
#include "content/city/kit/StaticBatcher.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace content::kit {
namespace {

using glm::vec2;
using glm::vec3;

constexpr float kPi = 3.14159265f;
constexpr float kKerb = 0.15f;
// Half the widths of the east-west and the north-south roads.
constexpr float kHalfA = 4.5f, kHalfB = 7.0f;
constexpr float kFar = 110.0f;

// Noon, or dusk: a low orange sun under a darkening sky, when the lit windows and lamps matter.
vec3 lighting(bool dusk) {
    engine::SceneLighting& light =
        engine::Engine::current().ensureService<engine::RenderService>().lighting();
    light.fog = true;
    light.fogStart = 120.0f;
    light.fogEnd = 420.0f;
    if (dusk) {
        light.lightDirection = glm::normalize(vec3(-0.8f, -0.25f, 0.4f));
        light.lightColour = {0.80f, 0.46f, 0.26f};
        light.ambient = {0.16f, 0.18f, 0.28f};
        light.fogColour = {0.30f, 0.28f, 0.38f};
        return {0.26f, 0.26f, 0.40f};
    }
    light.lightDirection = glm::normalize(vec3(-0.55f, -1.0f, 0.35f));
    light.lightColour = {1.0f, 0.94f, 0.84f};
    light.ambient = {0.40f, 0.43f, 0.50f};
    light.fogColour = {0.70f, 0.77f, 0.86f};
    return {0.62f, 0.74f, 0.88f};
}

constexpr float kCornerRadius = 3.0f;

// The kerb's arc round a block's corner at the junction, from the north-south road's edge to the
// east-west one's; sx, sz pick the quadrant.
Polygon cornerArc(float sx, float sz) {
    const vec2 corner(sx * kHalfB, sz * kHalfA);
    const float r = kCornerRadius;
    Polygon p;
    for (int i = 0; i <= 4; ++i) {
        const float a = kPi * 0.5f * static_cast<float>(i) / 4.0f;
        p.push_back(corner + vec2(sx * (r - r * std::cos(a)), sz * (r - r * std::sin(a))));
    }
    return p;
}

Polygon block(float sx, float sz) {
    Polygon p = cornerArc(sx, sz);
    p.push_back(vec2(sx * kFar, sz * kHalfA));
    p.push_back(vec2(sx * kFar, sz * kFar));
    p.push_back(vec2(sx * kHalfB, sz * kFar));
    return p;
}

Polygon rect(float x0, float z0, float x1, float z1) {
    return {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
}

glm::mat4 placed(vec3 at, float yaw) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), at), yaw, vec3(0, 1, 0));
}

void roads(StaticBatcher& batch) {
    RoadModel road;
    RoadSpec a;
    a.width = kHalfA * 2.0f;
    a.lanes = 2;
    a.kerbs = false;
    a.pavementWidth = 0.0f;
    // The arms start where the corners' arcs end; the junction's plate fills between the arcs.
    a.centreline = {{kHalfB + kCornerRadius, 0}, {kFar, 0}};
    RoadBuilder::street(road, a);
    a.centreline = {{-kFar, 0}, {-kHalfB - kCornerRadius, 0}};
    RoadBuilder::street(road, a);
    RoadSpec b = a;
    b.width = kHalfB * 2.0f;
    b.lanes = 4;
    b.centreline = {{0, kHalfA + kCornerRadius}, {0, kFar}};
    RoadBuilder::street(road, b);
    b.centreline = {{0, -kFar}, {0, -kHalfA - kCornerRadius}};
    RoadBuilder::street(road, b);
    Polygon junction;
    for (const auto& [sx, sz] : {std::pair{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}}) {
        Polygon arc = cornerArc(sx, sz);
        // Round the junction one way: the arcs of the quadrants whose sx * sz is negative run backwards.
        if (sx * sz > 0) std::reverse(arc.begin(), arc.end());
        junction.insert(junction.end(), arc.begin(), arc.end());
    }
    RoadBuilder::junctionPlate(road, junction, 0.0f);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            RoadBuilder::pavementPlate(road, block(sx, sz), 0.0f, kKerb);
    // Crossings a little back from the junction, stop lines before them for the traffic coming in.
    RoadBuilder::zebraCrossing(road, {kHalfB + 3.0f, 0}, kPi * 0.5f, kHalfA * 2.0f, 0.0f);
    RoadBuilder::zebraCrossing(road, {0, kHalfA + 3.0f}, 0.0f, kHalfB * 2.0f, 0.0f);
    RoadBuilder::zebraCrossing(road, {-kHalfB - 3.0f, 0}, kPi * 0.5f, kHalfA * 2.0f, 0.0f);
    RoadBuilder::stopLine(road, {kHalfB + 5.5f, kHalfA * 0.5f}, -kPi * 0.5f, kHalfA, 0.0f);
    RoadBuilder::stopLine(road, {-kHalfB * 0.5f, kHalfA + 5.5f}, kPi, kHalfB, 0.0f);
    RoadBuilder::stopLine(road, {-kHalfB - 5.5f, -kHalfA * 0.5f}, kPi * 0.5f, kHalfA, 0.0f);
    batch.add(road);
}

void buildings(StaticBatcher& batch) {
    const float y = kKerb;
    struct Lot {
        Polygon footprint;
        int floors;
        BuildingKind kind;
        std::uint32_t seed;
    };
    const float front = kHalfA + 4.5f, side = kHalfB + 4.5f;
    const Lot lots[] = {
        // Across the road, along the east-west street.
        {{{side, front},
          {side + 17, front},
          {side + 17, front + 12},
          {side + 9, front + 12},
          {side + 9, front + 24},
          {side, front + 24}},
         5,
         BuildingKind::Apartment,
         11},
        {rect(side + 18, front, side + 36, front + 12), 3, BuildingKind::ShopRow, 5},
        {rect(side + 37, front, side + 55, front + 16), 7, BuildingKind::Office, 8},
        {rect(side + 56, front, side + 70, front + 12), 4, BuildingKind::ShopRow, 21},
        // Up the north-south street.
        {rect(side, front + 28, side + 26, front + 54), 22, BuildingKind::Tower, 3},
        {rect(-side - 50, front, -side - 14, front + 22), 2, BuildingKind::Warehouse, 4},
        {rect(-side - 16, front + 28, -side, front + 44), 6, BuildingKind::Apartment, 14},
        // Behind the camera's plaza and along the south side.
        {rect(side, -front - 14, side + 18, -front), 4, BuildingKind::ShopRow, 9},
        {rect(side + 19, -front - 16, side + 39, -front), 9, BuildingKind::Office, 6},
        {rect(side + 44, -front - 24, side + 70, -front), 16, BuildingKind::Tower, 17},
    };
    for (const auto& lot : lots) {
        BuildingSpec spec{lot.footprint, y, lot.floors, lot.kind, lot.seed, {}};
        // Each faces the east-west street it stands along.
        spec.street = glm::vec2(lot.footprint[0].x, 0.0f);
        batch.add(BuildingGenerator::build(spec));
    }
}

void props(StaticBatcher& batch, engine::Transform* root) {
    PropLibrary& lib = PropLibrary::shared();
    const float y = kKerb;
    auto still = [&](PropKind k, int variant, vec3 at, float yaw) {
        batch.add(lib.prop(k, variant), placed(at, yaw));
    };
    const float northKerb = kHalfA + 0.7f, southKerb = -kHalfA - 0.7f, eastKerb = kHalfB + 0.7f;
    // Lamps along the kerbs, their arms over the road.
    for (float x = 16.0f; x < kFar; x += 24.0f) {
        still(PropKind::StreetLamp, 0, {x, y, northKerb}, kPi);
        still(PropKind::StreetLamp, 0, {x + 12.0f, y, southKerb}, 0.0f);
        still(PropKind::StreetLamp, 0, {-x, y, northKerb}, kPi);
    }
    for (float z = 18.0f; z < kFar; z += 24.0f)
        still(PropKind::StreetLamp, 0, {eastKerb, y, z}, -kPi * 0.5f);
    // Street trees between the lamps, and the furniture of the pavements.
    for (int i = 0; i < 4; ++i)
        still(PropKind::BroadleafTree, i, {28.0f + 24.0f * static_cast<float>(i), y, southKerb - 1.0f},
              static_cast<float>(i));
    for (int i = 0; i < 3; ++i)
        still(PropKind::PoplarTree, i, {eastKerb + 1.0f, y, 30.0f + 24.0f * static_cast<float>(i)},
              static_cast<float>(i));
    still(PropKind::BusStop, 0, {48.0f, y, kHalfA + 2.2f}, kPi);
    still(PropKind::Bench, 0, {38.0f, y, kHalfA + 3.2f}, kPi);
    still(PropKind::Bin, 0, {35.5f, y, northKerb + 0.2f}, 0.0f);
    still(PropKind::Hydrant, 0, {22.0f, y, northKerb}, 0.0f);
    still(PropKind::ParkingSign, 0, {60.0f, y, northKerb}, kPi);
    still(PropKind::RoadSign, 0, {eastKerb, y, 14.0f}, 0.0f);
    for (int i = 0; i < 5; ++i) {
        still(PropKind::Bollard, 0, {kHalfB + 4.0f + 1.5f * static_cast<float>(i), y, northKerb}, 0.0f);
        still(PropKind::Bollard, 0, {-kHalfB - 0.7f, y, -kHalfA - 4.0f - 1.5f * static_cast<float>(i)}, 0.0f);
    }
    // One of each along the far kerb of the west street, facing the camera across it.
    const PropKind lineUp[] = {PropKind::BusStop,     PropKind::Bench,       PropKind::Bin,
                               PropKind::Hydrant,     PropKind::Bollard,     PropKind::Planter,
                               PropKind::ParkingSign, PropKind::RoadSign,    PropKind::Bush,
                               PropKind::PoplarTree,  PropKind::ConiferTree, PropKind::BroadleafTree};
    const float lineUpGap[] = {2.2f, 1.1f, 0.6f, 0.6f, 0.5f, 0.8f, 0.6f, 0.6f, 0.9f, 1.2f, 1.4f, 1.6f};
    float along = -kHalfB - 29.0f;
    for (std::size_t i = 0; i < std::size(lineUp); ++i) {
        along += lineUpGap[i];
        const bool back = lineUp[i] == PropKind::BusStop || lineUp[i] == PropKind::Bench;
        still(lineUp[i], static_cast<int>(i), {along, y, northKerb + (back ? 2.4f : 1.0f)}, kPi);
        along += lineUpGap[i];
    }
    // The plaza on the near corner.
    const vec2 plaza(-24.0f, -24.0f);
    still(PropKind::Fountain, 0, {plaza.x, y, plaza.y}, 0.0f);
    for (int i = 0; i < 4; ++i) {
        const float a = kPi * 0.5f * static_cast<float>(i) + kPi * 0.25f;
        const vec2 at = plaza + vec2(std::cos(a), std::sin(a)) * 6.5f;
        still(PropKind::Bench, 0, {at.x, y, at.y}, -a - kPi * 0.5f);
        const vec2 tree = plaza + vec2(std::cos(a), std::sin(a)) * 10.0f;
        // The quarter towards the camera stays open, so the fountain shows.
        if (i != 2) still(i % 2 ? PropKind::ConiferTree : PropKind::BroadleafTree, i, {tree.x, y, tree.y}, a);
        const vec2 p = plaza + vec2(std::cos(a + 0.4f), std::sin(a + 0.4f)) * 7.5f;
        still(PropKind::Planter, 0, {p.x, y, p.y}, a);
    }
    for (int i = 0; i < 6; ++i)
        still(PropKind::Bush, i, {plaza.x + 13.0f, y, plaza.y - 8.0f + 3.2f * static_cast<float>(i)},
              static_cast<float>(i));
    still(PropKind::Bin, 0, {plaza.x + 8.0f, y, plaza.y + 6.0f}, 0.0f);
    // Signals stay objects of their own: a controller lights their lamps.
    const auto signal = [&](PropKind k, vec3 at, float yaw, const char* lit) {
        KitSpawner::lightSignal(*KitSpawner::spawnProp(k, 0, at, yaw, root), lit);
    };
    signal(PropKind::TrafficLight, {kHalfB + 6.5f, y, northKerb}, kPi * 0.5f, "red");
    signal(PropKind::TrafficLight, {-kHalfB - 0.8f, y, kHalfA + 6.5f}, 0.0f, "green");
    signal(PropKind::TrafficLight, {-kHalfB - 6.5f, y, southKerb}, -kPi * 0.5f, "amber");
    signal(PropKind::PedestrianSignal, {kHalfB + 1.5f, y, southKerb}, 0.0f, "walk");
    signal(PropKind::PedestrianSignal, {kHalfB + 1.5f, y, northKerb}, kPi, "walk");
}

void buildCityKit(bool dusk) {
    const vec3 sky = lighting(dusk);
    engine::GameObject* root = engine::GameObject::create("City Kit");
    StaticBatcher batch;
    roads(batch);
    buildings(batch);
    props(batch, &root->transform());
    KitSpawner::spawnBatches(batch.build(), &root->transform(), dusk ? 1.0f : KitMaterials::kDaylightGlow);

    // Ground beyond the blocks, under everything.
    engine::GameObject* ground = engine::GameObject::create("Ground", &root->transform());
    ground->transform().setPosition({0, -0.3f, 0});
    ground->transform().setLocalScale({800, 0.5f, 800});
    auto* gr = ground->addComponent<engine::MeshRenderer>();
    gr->mesh = engine::Mesh::box();
    gr->colour = {0.45f, 0.50f, 0.42f, 1};

    engine::GameObject* cameraObject = engine::GameObject::create("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->addComponent<engine::Camera>();
    camera->clearColour = glm::vec4(sky, 1.0f);
    camera->fieldOfView = 55.0f;
    camera->farClipPlane = 800.0f;
    const vec3 eye(-44.0f, 12.0f, -34.0f), target(2.0f, 4.0f, 8.0f);
    cameraObject->transform().setPosition(eye);
    cameraObject->transform().lookAt(target);
}

const engine::SceneRegistration cityKit({"CityKit"}, [] { buildCityKit(false); });
const engine::SceneRegistration cityKitDusk({"CityKitDusk"}, [] { buildCityKit(true); });

} // namespace
} // namespace content::kit
