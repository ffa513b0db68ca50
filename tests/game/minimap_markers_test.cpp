// The game's marks on the mini-map: the one checkpoint icon handed along a route and on to the finish
// through the mission controller, and the vehicles a mission looks for shown while they are near the
// player, over the real physics triggers and the real mini-map.
#include "MissionWorld.h"

#include "engine/core/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/missions/CheckPoint.h"
#include "game/vehicles/VehicleNearItem.h"
#include "game/vehicles/VehicleType.h"
#include "packages/minimap/MiniMap.h"
#include "packages/minimap/MiniMapArt.h"
#include "packages/minimap/MiniMapIcon.h"
#include "packages/minimap/MiniMapIconTemplates.h"
#include "packages/minimap/MiniMapItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using game::VehicleNearItem;
using game::VehicleType;
using glm::vec2;
using glm::vec3;
using missiontest::MissionWorld;
using missiontest::PlatformAndStore;
using packages::MiniMapIconTemplates;
using packages::MiniMapItem;

const std::string kCheckpointIcon = std::string(MiniMapIconTemplates::kCheckpoint) + "(Clone)";
const std::string kCarIcon = std::string(MiniMapIconTemplates::kCar) + "(Clone)";

int liveNamed(const engine::Engine& engine, const std::string& name) {
    int n = 0;
    for (const auto& o : engine.objects())
        n += o->isAlive() && !o->isDestroyRequested() && o->name() == name;
    return n;
}

// The play world with a mini-map following the player and the player's vehicle volume, hidden as the
// scene holds it until a mission shows it.
struct MarkedWorld {
    PlatformAndStore platform;
    MissionWorld world;
    packages::MiniMap* minimap = nullptr;
    VehicleNearItem* near = nullptr;

    MarkedWorld() {
        engine::Debug::setEcho(false);
        engine::RenderService::installHeadless(world.engine, 1280, 720);
        {
            engine::Engine::BuildScope build;
            GameObject* hud = GameObject::create("HUD");
            hud->addComponent<engine::Canvas>();
            minimap = packages::MiniMap::create(hud->transform(), *world.player);
            GameObject* volume = world.vehicleMarkers;
            volume->transform().setParent(world.player, false);
            volume->addComponent<engine::SphereCollider>()->setRadius(30.0f);
            volume->getComponent<engine::SphereCollider>()->setIsTrigger(true);
            auto* carrier = volume->addComponent<engine::Rigidbody>();
            carrier->setIsKinematic(true);
            carrier->setUseGravity(false);
            near = volume->addComponent<VehicleNearItem>();
        }
        world.frame();
    }
    ~MarkedWorld() { engine::Debug::setEcho(true); }

    void mission(int level, bool running) {
        world.ui->currentLevel = level;
        world.ui->onMission = running;
    }
    void showVolume(bool shown) { world.vehicleMarkers->setActive(shown); }
    vec3 besidePlayer(vec3 offset) const { return world.player->position() + offset; }
    void steps(int n = 4) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
};

// A vehicle as the scene's are: its collider tagged "Vehicle", a kind, and its car icon switched off.
struct Vehicle {
    GameObject* root = nullptr;
    GameObject* body = nullptr; // the object of the "Vehicle" collider
    VehicleType* type = nullptr;
    MiniMapItem* item = nullptr;

    bool iconShown() const { return item->cacheItem && item->cacheItem->activeInHierarchy(); }
};

struct VehicleSpec {
    VehicleType::Type kind = VehicleType::Type::Car;
    const char* rootTag = "Vehicle";
    bool bodyIsChild = false; // the collider on a child of the vehicle's root
    bool tagged = true;       // the collider's object tagged "Vehicle"
    bool typed = true;        // it carries a VehicleType
};

Vehicle makeVehicle(vec3 at, const VehicleSpec& spec) {
    engine::Engine::BuildScope build;
    Vehicle v;
    v.root = GameObject::create("Car");
    v.root->setTag(spec.rootTag);
    v.root->transform().setPosition(at);
    v.body = spec.bodyIsChild ? GameObject::create("Body", &v.root->transform()) : v.root;
    if (spec.tagged) v.body->setTag("Vehicle");
    v.body->addComponent<engine::BoxCollider>()->setSize({2.0f, 1.5f, 4.5f});
    v.item = v.root->addComponent<MiniMapItem>();
    v.item->iconTemplate = engine::Prefab{MiniMapIconTemplates::kCar};
    v.item->setEnabled(false);
    if (spec.typed) {
        v.type = v.body->addComponent<VehicleType>();
        v.type->type = spec.kind;
        v.type->miniMapItem = v.item;
    }
    return v;
}

std::size_t occurrences(const VehicleNearItem& near, const MiniMapItem* item) {
    return static_cast<std::size_t>(
        std::count_if(near.list.begin(), near.list.end(), [&](const auto& i) { return i.get() == item; }));
}

TEST(VehicleNearItemTable, OnlyTheKindTheRunningMissionLooksForShowsItsIcon) {
    using K = VehicleType::Type;
    struct Case {
        const char* name;
        int level;
        bool onMission;
        VehicleSpec vehicle;
        bool shown;
    };
    const Case cases[] = {
        {"mission 3, the red car", 3, true, {K::RedCar}, true},
        {"mission 3, an ordinary car", 3, true, {K::Car}, false},
        {"mission 5, a bike", 5, true, {K::Bike}, true},
        {"mission 5, a car", 5, true, {K::Car}, false},
        {"mission 10, a car", 10, true, {K::Car}, true},
        {"mission 10, the red car is no plain car", 10, true, {K::RedCar}, false},
        {"mission 10 before it runs", 10, false, {K::Car}, false},
        {"mission 19, a police car", 19, true, {K::Car, "Police", true}, true},
        {"mission 19, an ordinary car", 19, true, {K::Car}, false},
        {"mission 19, an ordinary car's body under its root", 19, true, {K::Car, "Vehicle", true}, false},
        {"mission 19, a police bike", 19, true, {K::Bike, "Police", true}, false},
        {"mission 10, a police car is a car too", 10, true, {K::Car, "Police", true}, true},
        {"mission 7 looks for none", 7, true, {K::Car}, false},
        {"mission 10, a collider not tagged Vehicle", 10, true, {K::Car, "Untagged", false, false}, false},
        {"mission 10, a vehicle with no type", 10, true, {K::Car, "Vehicle", false, true, false}, false},
    };
    for (const Case& c : cases) {
        MarkedWorld w;
        w.mission(c.level, c.onMission);
        w.showVolume(true);
        Vehicle car = makeVehicle(w.besidePlayer({8.0f, 0.0f, 5.0f}), c.vehicle);
        w.steps();
        EXPECT_EQ(car.item->enabled(), c.shown) << c.name;
        EXPECT_EQ(car.iconShown(), c.shown) << c.name;
        EXPECT_EQ(occurrences(*w.near, car.item), c.shown ? 1u : 0u) << c.name;
        EXPECT_EQ(liveNamed(w.world.engine, kCarIcon), c.shown ? 1 : 0) << c.name;

        // Driven off out of the volume: hidden again and off the list.
        car.root->transform().setPosition(w.besidePlayer({200.0f, 0.0f, 0.0f}));
        w.steps();
        EXPECT_FALSE(car.item->enabled()) << c.name;
        EXPECT_FALSE(car.iconShown()) << c.name;
        EXPECT_TRUE(w.near->list.empty()) << c.name;
    }
}

TEST(VehicleNearItemList, AVehicleInTwiceIsListedTwiceAndOneExitHidesItsIcon) {
    MarkedWorld w;
    w.mission(10, true);
    w.showVolume(true);
    // Two colliders on the one tagged object: each comes into the volume on its own.
    Vehicle car = makeVehicle(w.besidePlayer({6.0f, 0.0f, 0.0f}), {});
    auto* cabin = car.body->addComponent<engine::BoxCollider>();
    cabin->setSize({1.6f, 0.8f, 2.0f});
    w.steps();
    EXPECT_EQ(occurrences(*w.near, car.item), 2u);
    ASSERT_TRUE(car.iconShown());

    // The cabin's volume moved far off: one exit.
    cabin->setCenter({0.0f, 0.0f, 300.0f});
    w.steps();
    EXPECT_EQ(occurrences(*w.near, car.item), 1u);
    EXPECT_FALSE(car.item->enabled());
    EXPECT_FALSE(car.iconShown());
}

TEST(VehicleNearItemList, HidingTheVolumeHidesEveryIconItShowedAndKeepsTheList) {
    MarkedWorld w;
    w.mission(5, true);
    w.showVolume(true);
    Vehicle bike = makeVehicle(w.besidePlayer({5.0f, 0.0f, 5.0f}), {VehicleType::Type::Bike});
    Vehicle other = makeVehicle(w.besidePlayer({-5.0f, 0.0f, 5.0f}), {VehicleType::Type::Bike});
    Vehicle wrecked = makeVehicle(w.besidePlayer({0.0f, 0.0f, -7.0f}), {VehicleType::Type::Bike});
    w.steps();
    ASSERT_EQ(w.near->list.size(), 3u);
    ASSERT_TRUE(bike.iconShown() && other.iconShown() && wrecked.iconShown());

    // The item of one of them is gone before the volume is hidden: it is skipped.
    engine::destroy(wrecked.item);
    w.steps(1);
    w.showVolume(false);
    EXPECT_FALSE(bike.iconShown());
    EXPECT_FALSE(other.iconShown());
    EXPECT_FALSE(bike.item->enabled());
    EXPECT_EQ(w.near->list.size(), 3u) << "the list is not emptied";

    // Shown again, a while later, with the bikes still inside: they come in afresh.
    w.steps(2);
    w.showVolume(true);
    w.steps();
    EXPECT_TRUE(bike.iconShown());
    EXPECT_TRUE(other.iconShown());
    EXPECT_EQ(occurrences(*w.near, bike.item), 2u);
}

TEST(VehicleNearItemList, AVehicleShownInAMissionIsHiddenWhenItLeavesAfterTheMissionEnded) {
    MarkedWorld w;
    w.mission(19, true);
    w.showVolume(true);
    Vehicle police =
        makeVehicle(w.besidePlayer({6.0f, 0.0f, 6.0f}), {VehicleType::Type::Car, "Police", true});
    w.steps();
    ASSERT_TRUE(police.iconShown());

    // The mission is over and the volume still shown (the complete panel is up): the car drives off.
    w.world.ui->onMission = false;
    police.root->transform().setPosition(w.besidePlayer({250.0f, 0.0f, 0.0f}));
    w.steps();
    EXPECT_FALSE(police.iconShown());
    EXPECT_TRUE(w.near->list.empty());
    // And one that never was shown here stays as it was when it leaves outside the mission.
    Vehicle parked =
        makeVehicle(w.besidePlayer({4.0f, 0.0f, -4.0f}), {VehicleType::Type::Car, "Police", true});
    parked.item->setEnabled(true);
    w.steps();
    ASSERT_TRUE(parked.iconShown());
    parked.root->transform().setPosition(w.besidePlayer({-250.0f, 0.0f, 0.0f}));
    w.steps();
    EXPECT_TRUE(parked.iconShown());
}

// A route as the play scene's templates hold one: each gate a checkpoint item with the checkpoint icon,
// entry 1 shown, the later entries and the finish hidden.
struct MarkedRoute {
    game::CheckPoint* route = nullptr;
    std::vector<MiniMapItem*> items;
    MiniMapItem* finish = nullptr;
};

MarkedRoute makeRoute(vec3 start, vec3 step, int count) {
    engine::Engine::BuildScope build;
    MarkedRoute r;
    GameObject* root = GameObject::create("Route");
    root->transform().setPosition(start);
    r.route = root->addComponent<game::CheckPoint>();
    auto gate = [&](const std::string& name, int i) {
        GameObject* g = GameObject::create(name, &root->transform());
        g->transform().setLocalPosition(step * static_cast<float>(i));
        auto* item = g->addComponent<MiniMapItem>();
        item->isCheckPoint = true;
        item->iconTemplate = engine::Prefab{MiniMapIconTemplates::kCheckpoint};
        return item;
    };
    for (int i = 0; i < count; ++i) {
        r.items.push_back(gate("Checkpoint " + std::to_string(i), i));
        r.items.back()->gameObject().setActive(i == 1);
        r.route->checkPoints.emplace_back(&r.items.back()->gameObject());
    }
    r.finish = gate("FinishPoint", count);
    r.finish->gameObject().setActive(false);
    r.route->FinishPoint = &r.finish->gameObject();
    return r;
}

vec2 anchored(const GameObject& icon) {
    return icon.getComponent<engine::RectTransform>()->anchoredPosition();
}

TEST(CheckPointIcon, OneIconIsHandedAlongTheRouteToTheFinishThroughTheController) {
    MarkedWorld w;
    w.world.ui->cacheItem = nullptr; // the scene gives the controller none: the first checkpoint makes it
    const vec3 start = w.besidePlayer({0.0f, 0.0f, 0.0f});
    MarkedRoute r = makeRoute(start, {0.0f, 0.0f, 20.0f}, 4);
    w.steps(2);

    GameObject* icon = w.world.ui->cacheItem.get();
    ASSERT_NE(icon, nullptr) << "the first checkpoint made the icon and left it with the controller";
    EXPECT_EQ(r.items[1]->cacheItem.get(), icon);
    EXPECT_EQ(icon->transform().parent(), &w.minimap->map->transform());
    EXPECT_EQ(icon->getComponent<packages::MiniMapIcon>()->image->sprite, packages::MiniMapArt::checkpoint());

    // 20 m apart at 1.5 map units a metre (the default map shows 60 m either side).
    const float u = 180.0f / 120.0f;
    struct Step {
        int goal; // -1: the finish
        vec2 at;
    };
    for (const Step& s : {Step{2, {0, 40 * u}}, Step{3, {0, 60 * u}}, Step{-1, {0, 90}}}) {
        r.route->nextCheckpoint();
        w.steps();
        MiniMapItem* goal = s.goal >= 0 ? r.items[static_cast<std::size_t>(s.goal)] : r.finish;
        const std::string what = s.goal >= 0 ? "checkpoint " + std::to_string(s.goal) : "the finish";
        EXPECT_TRUE(goal->gameObject().activeSelf()) << what;
        EXPECT_EQ(goal->cacheItem.get(), icon) << what;
        EXPECT_TRUE(icon->activeSelf()) << what;
        // The icon marks the new goal; the finish, 80 m off, is held on the map's north edge.
        EXPECT_NEAR(anchored(*icon).x, s.at.x, 1e-3f) << what;
        EXPECT_NEAR(anchored(*icon).y, s.at.y, 1e-3f) << what;
        EXPECT_EQ(liveNamed(w.world.engine, kCheckpointIcon), 1) << what;
    }
    EXPECT_EQ(w.world.ui->cacheItem.get(), icon);

    // The mission done, the controller hides it and the route; the next route's first checkpoint shows
    // it again.
    w.world.ui->cacheItem->setActive(false);
    r.route->gameObject().setActive(false);
    MarkedRoute next = makeRoute(w.besidePlayer({-30.0f, 0.0f, 0.0f}), {-20.0f, 0.0f, 0.0f}, 3);
    w.steps(2);
    EXPECT_EQ(next.items[1]->cacheItem.get(), icon);
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_NEAR(anchored(*icon).x, -50 * u, 1e-3f);
    EXPECT_EQ(liveNamed(w.world.engine, kCheckpointIcon), 1);
}

} // namespace
