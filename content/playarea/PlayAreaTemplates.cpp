// The play scene's mission templates until the real vehicles and routes exist: box cars and a bike
// parked by the missions that hand them out, checkpoint routes, the mission-6 spawner with its enemy,
// and markers standing in for the other mission contents. Each root's pose is where it appears.
#include "content/city/CityModel.h"
#include "content/playarea/FriendTemplates.h"
#include "content/playarea/GunPickups.h"
#include "content/playarea/LaneRoute.h"
#include "content/playarea/PlayAreaKit.h"
#include "content/vehicles/VehicleTemplates.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/missions/CheckPoint.h"
#include "game/missions/Mission_6.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/VehicleType.h"
#include "packages/minimap/MiniMapIconTemplates.h"
#include "packages/minimap/MiniMapItem.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace content {
namespace {

using engine::GameObject;
using glm::vec3;
using glm::vec4;

// The point on the city's ground under `at`: the raised quarter and the southern slope stand above
// the proving ground's level the places were first given at.
vec3 grounded(vec3 at) {
    return {at.x, CityModel::shared().layout.groundHeight(at.x, at.z), at.z};
}

// A vehicle stand-in: a solid box body with a cabin, tagged as a vehicle, of a kind a mission may look
// for, with its car icon for the mini-map switched off until the player comes near in that mission.
// Its pose is `at`, the foot of its body.
// A real vehicle of `look` as the city parks it, marked for the missions that send the player to find
// one: its kind, and its mini-map icon (off until a mission shows it).
GameObject* parkedVehicle(const content::vehicles::VehicleLook& look, game::VehicleType::Type kind) {
    GameObject* v = content::vehicles::VehicleTemplates::parked(look);
    content::vehicles::VehicleTemplates::markForMissions(*v, kind);
    return v;
}

std::uint32_t seedDraw() {
    return static_cast<std::uint32_t>(engine::Random::value() * 4294967040.0f);
}

// A mission's own vehicle, parked on the city's ground under `at` facing `yaw` degrees.
GameObject* missionVehicle(vec3 at, float yaw, content::vehicles::VehicleLook look,
                           game::VehicleType::Type kind = game::VehicleType::Type::Car) {
    GameObject* v = parkedVehicle(look, kind);
    const glm::quat turn = glm::angleAxis(glm::radians(yaw), vec3(0.0f, 1.0f, 0.0f));
    v->transform().setPosition(grounded(at) + turn * v->transform().position());
    v->transform().setRotation(turn);
    return v;
}

content::vehicles::VehicleLook painted(content::vehicles::VehicleStyle style, vec4 paint) {
    content::vehicles::VehicleLook look = content::vehicles::VehicleLook::make(style, 7);
    look.paint = paint;
    return look;
}

GameObject* gate(const std::string& name, const char* tag, engine::Transform& parent, vec3 local,
                 vec4 colour) {
    GameObject* g = GameObject::create(name, &parent);
    g->setTag(tag);
    g->transform().setLocalPosition(local);
    auto* trigger = g->addComponent<engine::BoxCollider>();
    trigger->setIsTrigger(true);
    trigger->setSize({10.0f, 5.0f, 3.0f});
    trigger->setCenter({0.0f, 2.5f, 0.0f});
    GameObject* ring = GameObject::create("Ring", &g->transform());
    ring->transform().setLocalPosition({0.0f, 0.1f, 0.0f});
    ring->transform().setLocalScale({10.0f, 0.2f, 3.0f});
    show(*ring, engine::Mesh::cylinder(), colour);
    auto* item = g->addComponent<packages::MiniMapItem>();
    item->isCheckPoint = true;
    item->iconTemplate = engine::Prefab{packages::MiniMapIconTemplates::kCheckpoint};
    return g;
}

// A route along the city's lanes (LaneRoute): gate 0 is the start line, gate 1 the first goal (shown),
// the later gates and the finish hidden until the route reaches them. Each gate stands across its lane,
// facing the way the route drives through it.
GameObject* route(const LaneRouteSpec& spec) {
    GameObject* root = GameObject::create("CheckpointRoute");
    auto* cp = root->addComponent<game::CheckPoint>();
    const std::vector<RouteGate> gates = LaneRoute::trace(CityModel::shared().network->lanes, spec);
    if (gates.size() < 2) {
        engine::Debug::logError("Checkpoint route: no lane runs from its start the way it heads");
        return root;
    }
    root->transform().setPosition(gates.front().point);
    for (std::size_t i = 0; i < gates.size(); ++i) {
        const bool finish = i + 1 == gates.size();
        GameObject* g =
            gate(finish ? "FinishPoint" : "Checkpoint " + std::to_string(i), finish ? "Finish" : "Checkpoint",
                 root->transform(), gates[i].point - gates.front().point,
                 finish ? vec4(0.2f, 1.0f, 0.3f, 0.6f) : vec4(0.2f, 0.8f, 1.0f, 0.6f));
        g->transform().setLocalRotation(
            glm::angleAxis(std::atan2(gates[i].direction.x, gates[i].direction.z), vec3(0.0f, 1.0f, 0.0f)));
        g->setActive(i == 1 && !finish);
        if (finish)
            cp->FinishPoint = g;
        else
            cp->checkPoints.push_back(g);
    }
    return root;
}

GameObject* enemy() {
    GameObject* e = GameObject::create("Enemy");
    e->setTag("Human");
    auto* capsule = e->addComponent<engine::CapsuleCollider>();
    capsule->setCenter({0.0f, 1.0f, 0.0f});
    capsule->setRadius(0.4f);
    capsule->setHeight(2.0f);
    GameObject* look = GameObject::create("Body", &e->transform());
    look->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    show(*look, engine::Mesh::capsule(0.4f, 2.0f), {0.85f, 0.2f, 0.2f, 1.0f});
    return e;
}

GameObject* spawner() {
    GameObject* root = GameObject::create("Mission6");
    root->transform().setPosition(grounded({272.77f, kGroundTop, 115.27f}));
    auto* m = root->addComponent<game::Mission_6>();
    const vec3 offsets[] = {{15, 0, 15}, {-15, 0, 15}, {15, 0, -15}, {-15, 0, -15}};
    for (int i = 0; i < 4; ++i) {
        GameObject* p = GameObject::create("SpawnPoint " + std::to_string(i), &root->transform());
        p->transform().setLocalPosition(offsets[i]);
        m->points.push_back(p);
    }
    m->Enemy = {"Mission6Enemy"};
    return root;
}

// Stands in for a mission content that is still to be made: a post where it will be.
GameObject* placeholder(int entry, vec3 at) {
    GameObject* root = GameObject::create("MissionContent " + std::to_string(entry));
    root->transform().setPosition(at);
    GameObject* post = GameObject::create("Post", &root->transform());
    post->transform().setLocalPosition({0.0f, 2.0f, 0.0f});
    post->transform().setLocalScale({0.6f, 4.0f, 0.6f});
    show(*post, engine::Mesh::box(), {0.9f, 0.4f, 0.9f, 1.0f});
    return root;
}

struct RouteSpec {
    int entry;
    LaneRouteSpec lanes;
};
vec3 heading(float yawDegrees) {
    return {std::sin(glm::radians(yawDegrees)), 0.0f, std::cos(glm::radians(yawDegrees))};
}
// Each route starts where its mission puts the player in the vehicle, and is short enough to drive in
// well under its time limit (about two thirds of it at town speeds, 12 m/s, for mission 4's 90 s).
const RouteSpec kRoutes[] = {
    // Mission 2, from the red saloon by the east bank: south, west, north, then the long street west.
    {0, {{365.0f, 0.0f, 131.0f}, heading(-140.0f), 1000.0f, 120.0f, "SRSLS"}},
    // Mission 3, in whatever car the player took: from the crossroads south of the square.
    {1, {{60.0f, 0.0f, -60.0f}, heading(180.0f), 800.0f, 120.0f, "LS"}},
    // Mission 4, from the getaway hatchback in the south: north, then east along the southern avenue.
    {2, {{-57.0f, 0.0f, -384.0f}, heading(330.0f), 600.0f, 120.0f, "RS"}},
    // Mission 5, from the south-west.
    {3, {{-60.0f, 0.0f, -370.0f}, heading(56.0f), 800.0f, 120.0f, "LSR"}},
    // Mission 9, north from the friend's yard.
    {7, {{-70.0f, 0.0f, 0.0f}, heading(0.0f), 700.0f, 120.0f, "SLS"}},
    // Mission 11, on the bike, east along the north of the district.
    {9, {{40.0f, 0.0f, 180.0f}, heading(90.0f), 800.0f, 120.0f, "SSRS"}},
};

using content::vehicles::VehicleStyle;
const engine::TemplateRegistration car2("level_2_car", [] {
    // Where the mission puts the player, he stands at its driver's door: here and for mission 4 below.
    return missionVehicle({360.7f, kGroundTop, 135.3f}, 90.0f,
                          painted(VehicleStyle::Saloon, {0.72f, 0.08f, 0.07f, 1.0f}));
});
const engine::TemplateRegistration car4("level_4_car", [] {
    return missionVehicle({-59.9f, kGroundTop, -389.3f}, 30.0f,
                          painted(VehicleStyle::Hatchback, {0.12f, 0.22f, 0.62f, 1.0f}));
});
const engine::TemplateRegistration car7("level_7_car", [] {
    return FriendTemplates::ride(*missionVehicle({-66.0f, kGroundTop, -9.0f}, 0.0f,
                                                 painted(VehicleStyle::Saloon, {0.9f, 0.9f, 0.88f, 1.0f})));
});
const engine::TemplateRegistration bike11("level_11_bike", [] {
    return missionVehicle({255.0f, kGroundTop, 84.0f}, 90.0f,
                          content::vehicles::VehicleLook::make(VehicleStyle::Motorbike, 11),
                          game::VehicleType::Type::Bike);
});
const engine::TemplateRegistration enemy6("Mission6Enemy", enemy);
const engine::TemplateRegistration ak47Gun(GunPickups::kAK47Gun, GunPickups::ak47);
const engine::TemplateRegistration machineGun(GunPickups::kMachineGun, GunPickups::machineGun);
// Parked vehicles of the kinds that missions 3, 5 and 10 send the player to find, standing on their
// wheels where they are placed.
const engine::TemplateRegistration parkedRedCar("ParkedRedCar", [] {
    return parkedVehicle(
        painted(content::vehicles::VehicleTemplates::streetStyle(), {0.78f, 0.06f, 0.05f, 1.0f}),
        game::VehicleType::Type::RedCar);
});
const engine::TemplateRegistration parkedCar(content::vehicles::VehicleTemplates::kParkedCar, [] {
    return parkedVehicle(
        content::vehicles::VehicleLook::make(content::vehicles::VehicleTemplates::streetStyle(), seedDraw()),
        game::VehicleType::Type::Car);
});
const engine::TemplateRegistration parkedBike(content::vehicles::VehicleTemplates::kParkedBike, [] {
    return parkedVehicle(content::vehicles::VehicleLook::make(VehicleStyle::Motorbike, seedDraw()),
                         game::VehicleType::Type::Bike);
});

// Entries 0 to 12 of the controller's mission contents.
const bool contents = [] {
    for (int entry = 0; entry <= 12; ++entry) {
        engine::Templates::Builder builder;
        for (const RouteSpec& r : kRoutes)
            if (r.entry == entry) builder = [r] { return route(r.lanes); };
        if (entry == 4) builder = spawner;
        if (entry == 6) builder = FriendTemplates::meeting;
        if (!builder)
            builder = [entry] {
                return placeholder(entry, {10.0f * static_cast<float>(entry), kGroundTop, -30.0f});
            };
        engine::Templates::add("level_Checkpoint_" + std::to_string(entry), builder);
    }
    return true;
}();

} // namespace
} // namespace content
