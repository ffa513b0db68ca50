// The city's traffic in the play scene, on the real city's lanes and Bullet's raycast vehicles: the
// manager fills the streets round the player out of view, on lanes and on free road; the traffic cars
// drive for a minute without leaving the road, stop at a red light and keep their distance; far ones
// are removed and counted off, a limit of 0 clears them, parked vehicles stand at parking spots, a
// switched-off or taken driver lets go, the density setting scales the streets, and a settled frame
// full of traffic allocates nothing.
#include "StreetFixture.h"

#include "content/vehicles/TrafficTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/vehicles/DestroyFarObject.h"
#include "game/vehicles/VehicleType.h"
#include "packages/streets/TrafficLights.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficDriver.h"
#include "packages/vehicles/TrafficManager.h"

#include "bench/AllocCounter.h"

#include "game/missions/UIManager.h"
#include "game/vehicles/CarComponents.h"
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

using content::vehicles::TrafficTemplates;
using engine::GameObject;
using packages::LaneKind;
using packages::TrafficDriver;
using packages::TrafficManager;
using packages::VehicleStatus;

glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Two rectangles on the ground (centre, heading, half length, half width) overlap: no separating axis.
bool overlap(glm::vec3 ca, glm::vec3 fa, float la, float wa, glm::vec3 cb, glm::vec3 fb, float lb, float wb) {
    const glm::vec2 d{cb.x - ca.x, cb.z - ca.z};
    const glm::vec2 a0{fa.x, fa.z}, a1{fa.z, -fa.x}, b0{fb.x, fb.z}, b1{fb.z, -fb.x};
    for (const glm::vec2& axis : {a0, a1, b0, b1}) {
        const float ra = la * std::abs(glm::dot(a0, axis)) + wa * std::abs(glm::dot(a1, axis));
        const float rb = lb * std::abs(glm::dot(b0, axis)) + wb * std::abs(glm::dot(b1, axis));
        if (std::abs(glm::dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

class Traffic : public content_test::StreetFixture {
protected:
    TrafficManager* traffic = nullptr;
    packages::TrafficLights* lights = nullptr;

    void openWith(int vehicles, int people = 0) {
        platform_->services().settings.trafficVehicles = vehicles;
        platform_->services().settings.streetPeople = people;
        open();
        traffic = TrafficManager::manager.get();
        ASSERT_NE(traffic, nullptr);
        lights = engine_->findObjectOfType<packages::TrafficLights>();
        ASSERT_NE(lights, nullptr);
        ASSERT_TRUE(lights->network);
    }
    const packages::StreetNetwork& net() const { return *lights->network; }

    // Runs until the traffic is full; false if it is not within `seconds`.
    bool fill(float seconds = 20.0f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (traffic->currentVehicles >= traffic->maxVehicles) return true;
            frames(1);
        }
        return traffic->currentVehicles >= traffic->maxVehicles;
    }
    std::vector<GameObject*> live() const {
        std::vector<GameObject*> out;
        for (auto& v : traffic->spawnedVehicles)
            if (v) out.push_back(v.get());
        return out;
    }
    // How far the point is from the nearest lane's edge (0 on the lane).
    float offRoad(const glm::vec3& p) const {
        const packages::LanePoint at = net().lanes.nearest(p);
        if (!at.valid()) return 1e9f;
        return std::max(at.offset - net().lanes.lane(at.lane).width * 0.5f, 0.0f);
    }
    // A traffic car on `lane`, `from` metres along it, rolling at `speed`; left alone by far removal.
    GameObject* carOn(int lane, float from, float speed) {
        const packages::LanePoint at = net().lanes.pointAt(lane, from);
        GameObject* car = engine::instantiate(
            TrafficTemplates::kCar, at.point,
            glm::angleAxis(std::atan2(at.direction.x, at.direction.z), glm::vec3(0.0f, 1.0f, 0.0f)));
        EXPECT_NE(car, nullptr);
        car->getComponent<game::DestroyFarObject>()->clearDistance = 1e6f;
        car->getComponent<engine::Rigidbody>()->setVelocity(at.direction * speed);
        return car;
    }
    // Road lanes at least `length` long, with no light at their end when `unlit`.
    std::vector<int> longLanes(float length, bool unlit) const {
        std::vector<int> out;
        for (std::size_t i = 0; i < net().lanes.size(); ++i) {
            const packages::Lane& l = net().lanes.lane(static_cast<int>(i));
            if (l.kind != LaneKind::Road || l.length < length) continue;
            const bool lit =
                std::any_of(net().stopLines.begin(), net().stopLines.end(),
                            [&](const packages::StopLine& s) { return s.lane == static_cast<int>(i); });
            if (unlit && lit) continue;
            // Straight enough to measure along.
            if (glm::dot(flat(l.points[1] - l.points[0]),
                         flat(l.points.back() - l.points[l.points.size() - 2])) < 0.98f)
                continue;
            out.push_back(static_cast<int>(i));
        }
        return out;
    }
    // Game time in frames of 50 ms: the physics steps at its own 20 ms all the same, and the long drives
    // cost less of the frames' other work.
    static constexpr float kLongFrame = 0.05f;
    void longFrames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame(kLongFrame);
    }
    void putPlayerBy(const glm::vec3& p) {
        player->transform().setPosition(p + glm::vec3(12.0f, 0.5f, 0.0f));
        frames(1);
    }
};

TEST_F(Traffic, FillsToItsLimitOnLanesOutOfViewAndNeverOnAnotherOrAPerson) {
    openWith(10, 20);
    EXPECT_EQ(traffic->maxVehicles, 10);
    std::set<GameObject*> seen;
    int checked = 0;
    for (int frame = 0; frame < 30 * 60 && traffic->currentVehicles < 10; ++frame) {
        frames(1);
        for (GameObject* v : live()) {
            if (!seen.insert(v).second) continue;
            ++checked;
            SCOPED_TRACE(v->name() + " at frame " + std::to_string(frame));
            auto* driver = v->getComponent<TrafficDriver>();
            ASSERT_NE(driver, nullptr);
            EXPECT_EQ(driver->vehicleStatus, VehicleStatus::AI);
            // A vehicle as the missions know one: they send the player to take it off its driver.
            EXPECT_TRUE(v->compareTag("Vehicle"));
            auto* kind = v->getComponent<game::VehicleType>();
            ASSERT_NE(kind, nullptr);
            EXPECT_EQ(kind->type,
                      driver->isBike() ? game::VehicleType::Type::Bike : game::VehicleType::Type::Car);
            const glm::vec3 at = driver->position(), facing = driver->forward();
            const packages::LanePoint lane = net().lanes.nearest(at);
            ASSERT_TRUE(lane.valid());
            EXPECT_EQ(net().lanes.lane(lane.lane).kind, LaneKind::Road);
            EXPECT_LT(lane.offset, 0.5f);
            EXPECT_GT(glm::dot(facing, lane.direction), 0.98f) << "facing along its lane";
            EXPECT_GT(driver->speed(), 3.0f) << "rolling with the flow";
            const float away = flatDistance(at, player->transform().position());
            EXPECT_GE(away, traffic->vehicleSpawnMinRadius - 1.0f);
            EXPECT_LE(away, traffic->vehicleSpawnMaxRadius + 12.0f);
            const engine::Bounds box(at, glm::vec3(driver->length(), 2.0f, driver->length()));
            for (engine::Camera* cam : engine::Camera::allCameras())
                if (cam->isActiveAndEnabled() && (cam->cullingMask & 1)) {
                    EXPECT_FALSE(cam->canSee(box)) << "in view of " << cam->gameObject().name();
                }
            for (const TrafficDriver* other : traffic->drivers()) {
                if (other == driver) continue;
                EXPECT_FALSE(overlap(at, facing, driver->length() * 0.5f, driver->width() * 0.5f,
                                     other->position(), other->forward(), other->length() * 0.5f,
                                     other->width() * 0.5f))
                    << "on " << other->gameObject().name();
            }
            for (auto& person : traffic->spawnedHumans) {
                if (!person) continue;
                const glm::vec3 p = person->transform().position();
                EXPECT_FALSE(overlap(at, facing, driver->length() * 0.5f, driver->width() * 0.5f, p, facing,
                                     0.4f, 0.4f))
                    << "on " << person->name();
            }
        }
    }
    EXPECT_EQ(traffic->currentVehicles, 10);
    EXPECT_EQ(live().size(), 10u);
    EXPECT_GE(checked, 10);
}

// Spawned by the manager and left to themselves for a minute of game time: on the lanes all along
// (their centres within a metre of a lane's edge), upright, and going places.
TEST_F(Traffic, TrafficCarsDriveAMinuteWithoutLeavingTheRoad) {
    openWith(8);
    ASSERT_TRUE(fill());
    std::map<GameObject*, glm::vec3> last;
    std::map<GameObject*, float> driven;
    std::map<GameObject*, float> watchedFor, stuckFor;
    float worst = 0.0f;
    std::string where;
    // Frames of a tenth of a second: the physics and the drivers step at their own 20 ms all the same.
    constexpr int kPerSecond = 10;
    constexpr int kEvery = 3;
    constexpr float kWatch = static_cast<float>(kEvery) / kPerSecond;
    for (int frame = 0; frame < 60 * kPerSecond; ++frame) {
        engine_->frame(1.0f / kPerSecond);
        if (frame % kEvery != 0) continue;
        for (GameObject* v : live()) {
            auto* d = v->getComponent<TrafficDriver>();
            const glm::vec3 p = d->position();
            // A new vehicle where a removed one was in memory starts its own count.
            if (last.count(v) && flatDistance(p, last[v]) > 15.0f)
                driven[v] = watchedFor[v] = stuckFor[v] = 0.0f;
            if (last.count(v)) {
                driven[v] += flatDistance(p, last[v]);
                watchedFor[v] += kWatch;
                if (std::abs(d->speed()) < 0.3f &&
                    d->follower()->state().reason == packages::StopReason::None)
                    stuckFor[v] += kWatch;
            }
            last[v] = p;
            const float off = offRoad(p);
            if (off > worst) {
                worst = off;
                std::ostringstream s;
                s << v->name() << " at (" << p.x << ", " << p.y << ", " << p.z << "), " << frame / kPerSecond
                  << " s";
                where = s.str();
            }
            if (auto* bike = v->getComponent<packages::BikeController>()) {
                EXPECT_FALSE(bike->fallen) << v->name() << " fell";
            } else {
                EXPECT_GT(v->transform().up().y, 0.8f) << v->name() << " overturned";
            }
        }
    }
    EXPECT_LT(worst, 1.0f) << where;
    // Waiting at the lights (a minute, at times, for a movement of a big junction), behind another or
    // for someone crossing is city driving; standing still for nothing is being stuck.
    float metresAll = 0.0f, secondsAll = 0.0f;
    int far = 0;
    for (auto& [v, metres] : driven) {
        metresAll += metres;
        secondsAll += watchedFor[v];
        far += metres > 100.0f ? 1 : 0;
        EXPECT_LT(stuckFor[v], 3.0f) << "stood still for no reason";
    }
    EXPECT_GE(far, 3) << "vehicles that drove 100 m or more";
    EXPECT_GT(metresAll / std::max(secondsAll, 1.0f), 1.0f) << "average speed, m/s";
}

TEST_F(Traffic, ACarStopsAtARedLightAndGoesOnGreen) {
    openWith(0);
    // An approach whose light is red for at least the next 9 s, long enough to come up to it.
    int lane = -1;
    for (const packages::StopLine& s : net().stopLines) {
        if (net().lanes.lane(s.lane).length < 55.0f) continue;
        bool red = true;
        for (float t = 0.0f; t < 9.0f && red; t += 0.25f)
            red = net().lightAt(s.lane, lights->clock + t) == packages::LightState::Red;
        if (red) {
            lane = s.lane;
            break;
        }
    }
    ASSERT_GE(lane, 0) << "no approach on red";
    const packages::Lane& l = net().lanes.lane(lane);
    putPlayerBy(l.points.back());
    GameObject* car = carOn(lane, l.length - 45.0f, 9.0f);
    auto* driver = car->getComponent<TrafficDriver>();
    const glm::vec3 end = l.points.back(), dir = flat(l.points.back() - l.points[l.points.size() - 2]);
    float nearest = 1e9f;
    bool wentOn = false;
    for (int frame = 0; frame < 40 * 20; ++frame) {
        longFrames(1);
        const float pastLine =
            glm::dot(driver->position() + driver->forward() * (driver->length() * 0.5f) - end, dir);
        if (lights->lightAt(lane) == packages::LightState::Red) {
            ASSERT_LT(pastLine, 0.0f) << "ran the red at frame " << frame;
            nearest = std::min(nearest, -pastLine);
        } else if (pastLine > 3.0f) {
            wentOn = true;
            break;
        }
    }
    EXPECT_LT(nearest, 6.0f) << "waited close to the line";
    EXPECT_TRUE(wentOn) << "went on once the light changed";
}

TEST_F(Traffic, ACarKeepsItsDistanceBehindAStoppedOne) {
    openWith(0);
    const std::vector<int> lanes = longLanes(90.0f, false);
    ASSERT_FALSE(lanes.empty());
    const int lane = lanes.front();
    const packages::Lane& l = net().lanes.lane(lane);
    putPlayerBy(net().lanes.pointAt(lane, 40.0f).point);
    GameObject* ahead = carOn(lane, 65.0f, 0.0f);
    ahead->getComponent<TrafficDriver>()->setEnabled(false);
    ahead->getComponent<packages::CarController>()->drive(0.0f, 0.0f, true);
    GameObject* behind = carOn(lane, 10.0f, 10.0f);
    auto* a = ahead->getComponent<TrafficDriver>();
    auto* b = behind->getComponent<TrafficDriver>();
    float least = 1e9f;
    for (int frame = 0; frame < 15 * 20; ++frame) {
        longFrames(1);
        const float gap = glm::dot(a->position() - b->position(), flat(l.points.back() - l.points.front())) -
                          a->length() * 0.5f - b->length() * 0.5f;
        least = std::min(least, gap);
    }
    const float gap = glm::dot(a->position() - b->position(), flat(l.points.back() - l.points.front())) -
                      a->length() * 0.5f - b->length() * 0.5f;
    EXPECT_GT(least, 1.5f) << "came closer than it should";
    EXPECT_LT(gap, 8.0f) << "stopped far short";
    EXPECT_LT(std::abs(b->speed()), 0.5f) << "waits behind it";
    EXPECT_EQ(b->follower()->state().reason, packages::StopReason::CarAhead);
}

// The driver holds the controls only while it drives: switched off, or the vehicle taken or left, it
// no longer writes them (whoever has the vehicle does), and a car left so rolls to a stop.
struct LetGoCase {
    const char* name;
    bool disable;
    VehicleStatus status;
    bool drives;
};

class TrafficLetGo : public Traffic, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(TrafficLetGo, OnlyTheTraffic_sDriverDrives) {
    const LetGoCase& c = GetParam();
    openWith(0);
    const std::vector<int> lanes = longLanes(70.0f, true);
    ASSERT_FALSE(lanes.empty());
    const int lane = lanes.front();
    putPlayerBy(net().lanes.pointAt(lane, 30.0f).point);
    GameObject* car = carOn(lane, 8.0f, 9.0f);
    auto* driver = car->getComponent<TrafficDriver>();
    auto* controls = car->getComponent<packages::CarController>();
    frames(30);
    ASSERT_GT(controls->accel, 0.0f) << "the traffic drives it at first";
    if (c.disable) driver->setEnabled(false);
    driver->vehicleStatus = c.status;
    frames(1);
    // Someone else's commands: a steady turn and no throttle.
    controls->accel = 0.0f;
    controls->steer = 0.3f;
    longFrames(4 * 20);
    EXPECT_EQ(driver->drives(), c.drives);
    if (c.drives) {
        EXPECT_NE(controls->steer, 0.3f);
        EXPECT_GT(driver->speed(), 6.0f);
    } else {
        EXPECT_EQ(controls->steer, 0.3f);
        EXPECT_EQ(controls->accel, 0.0f);
        EXPECT_LT(driver->speed(), 6.0f) << "slowing, nobody on the throttle";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrafficLetGo,
                         ::testing::Values(LetGoCase{"Driving", false, VehicleStatus::AI, true},
                                           LetGoCase{"SwitchedOff", true, VehicleStatus::AI, false},
                                           LetGoCase{"TakenByThePlayer", false, VehicleStatus::Player, false},
                                           LetGoCase{"LeftByThePlayer", false, VehicleStatus::EmptyOn, false},
                                           LetGoCase{"Wrecked", true, VehicleStatus::EmptyOff, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shot to a wreck, a traffic car stops being traffic: its driver set to EmptyOff and off, its controller
// off, its explosion shown, and it is wrecked once (more fire only lowers its life).
TEST_F(Traffic, ATrafficCarShotToAWreckIsLetGoOnce) {
    openWith(0);
    const std::vector<int> lanes = longLanes(70.0f, true);
    ASSERT_FALSE(lanes.empty());
    const int lane = lanes.front();
    putPlayerBy(net().lanes.pointAt(lane, 30.0f).point);
    GameObject* car = carOn(lane, 8.0f, 9.0f);
    frames(30);
    auto* driver = car->getComponent<TrafficDriver>();
    auto* far = car->getComponent<game::DestroyFarObject>();
    auto* parts = car->getComponent<game::CarComponents>();
    ASSERT_TRUE(driver && far && parts && parts->Explosion);
    far->DestoryByMachineGun(60.0f);
    EXPECT_TRUE(driver->enabled()) << "still driving with life left";
    far->DestoryByMachineGun(60.0f);
    EXPECT_FALSE(driver->enabled());
    EXPECT_EQ(driver->vehicleStatus, VehicleStatus::EmptyOff);
    EXPECT_FALSE(car->getComponent<packages::CarController>()->enabled());
    EXPECT_TRUE(parts->Explosion->gameObject().activeSelf());
    const int kills = game::UIManager::instance->citizenDead;
    far->DestoryByMachineGun(60.0f);
    EXPECT_FLOAT_EQ(far->life, -80.0f);
    EXPECT_EQ(game::UIManager::instance->citizenDead, kills) << "wrecked once";
}

TEST_F(Traffic, FarVehiclesOutOfViewAreRemovedAndCountedOff) {
    openWith(4);
    ASSERT_TRUE(fill());
    const std::vector<GameObject*> first = live();
    std::vector<engine::Ref<GameObject>> refs(first.begin(), first.end());
    // Far off, where none of them can be.
    glm::vec3 far = player->transform().position();
    float best = 0.0f;
    for (const packages::Lane& l : net().lanes.lanes()) {
        float nearest = 1e9f;
        for (GameObject* v : first)
            nearest = std::min(nearest, flatDistance(l.points.front(), v->transform().position()));
        if (nearest > best) {
            best = nearest;
            far = l.points.front();
        }
    }
    ASSERT_GT(best, 250.0f);
    player->transform().setPosition(far + glm::vec3(0.0f, 0.5f, 0.0f));
    int lowest = traffic->currentVehicles;
    for (int frame = 0; frame < 3 * 60; ++frame) {
        frames(1);
        lowest = std::min(lowest, traffic->currentVehicles);
        EXPECT_LE(traffic->currentVehicles, 4);
    }
    for (auto& r : refs)
        EXPECT_FALSE(r) << "still there";
    EXPECT_LT(lowest, 4) << "counted off";
    EXPECT_EQ(traffic->currentVehicles, static_cast<int>(live().size())) << "the count is the traffic alive";
}

TEST_F(Traffic, NoTrafficAllowedClearsItsOwnNextFrame) {
    openWith(5);
    ASSERT_TRUE(fill());
    std::vector<engine::Ref<GameObject>> refs;
    for (GameObject* v : live())
        refs.emplace_back(v);
    // One the test made itself stays: it is not the traffic's.
    const std::vector<int> lanes = longLanes(60.0f, true);
    ASSERT_FALSE(lanes.empty());
    engine::Ref<GameObject> own = carOn(lanes.front(), 20.0f, 0.0f);
    traffic->maxVehicles = 0;
    frames(1);
    EXPECT_EQ(traffic->currentVehicles, 0);
    EXPECT_TRUE(traffic->spawnedVehicles.empty());
    frames(1);
    for (auto& r : refs)
        EXPECT_FALSE(r);
    EXPECT_TRUE(own);
    frames(120);
    EXPECT_EQ(traffic->currentVehicles, 0) << "none spawned";
}

TEST_F(Traffic, ParkedVehiclesStandAtParkingSpotsAndAreNotTraffic) {
    openWith(2);
    EXPECT_EQ(traffic->maxParked, TrafficTemplates::kParked);
    // The city's car parks are few: the player goes to a road 50 to 70 m from one.
    ASSERT_FALSE(net().parking.empty());
    const glm::vec3 park = net().parking.front().position;
    bool placed = false;
    for (const packages::Lane& l : net().lanes.lanes()) {
        if (l.kind != LaneKind::Road) continue;
        for (const glm::vec3& p : l.points) {
            const float d = flatDistance(p, park);
            if (d > 50.0f && d < 70.0f && !placed) {
                putPlayerBy(p);
                placed = true;
            }
        }
    }
    ASSERT_TRUE(placed);
    // The few of that car park out of the camera's view.
    traffic->maxParked = 3;
    for (int i = 0; i < 30 * 60 && static_cast<int>(traffic->parkedVehicles.size()) < traffic->maxParked; ++i)
        frames(1);
    ASSERT_EQ(static_cast<int>(traffic->parkedVehicles.size()), traffic->maxParked);
    frames(120);
    for (auto& r : traffic->parkedVehicles) {
        ASSERT_TRUE(r);
        SCOPED_TRACE(r->name());
        const glm::vec3 p = r->transform().position();
        float nearest = 1e9f;
        const packages::ParkingSpot* spot = nullptr;
        for (const packages::ParkingSpot& s : net().parking)
            if (flatDistance(s.position, p) < nearest) {
                nearest = flatDistance(s.position, p);
                spot = &s;
            }
        ASSERT_NE(spot, nullptr);
        EXPECT_LT(nearest, 0.5f) << "at a parking spot";
        const glm::vec3 facing =
            glm::angleAxis(glm::radians(spot->yaw), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
        EXPECT_GT(glm::dot(flat(r->transform().forward()), facing), 0.98f);
        auto* d = r->getComponent<TrafficDriver>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->vehicleStatus, VehicleStatus::EmptyOff);
        EXPECT_FALSE(d->drives());
        EXPECT_TRUE(std::none_of(traffic->spawnedVehicles.begin(), traffic->spawnedVehicles.end(),
                                 [&](const auto& v) { return v.get() == r.get(); }));
    }
    EXPECT_LE(traffic->currentVehicles, 2) << "the parked are not counted as traffic";
}

struct DensityCase {
    float density;
    int people, vehicles;
};

class TrafficDensity : public Traffic, public ::testing::WithParamInterface<DensityCase> {};

TEST_P(TrafficDensity, ScalesTheCrowdAndTheTraffic) {
    platform_->services().settings.trafficDensity = GetParam().density;
    platform_->services().settings.streetPeople = 20;
    platform_->services().settings.trafficVehicles = 14;
    engine_->loadSceneNow("Playarea");
    traffic = TrafficManager::manager.get();
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->maxHumans, GetParam().people);
    EXPECT_EQ(traffic->maxVehicles, GetParam().vehicles);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrafficDensity,
                         ::testing::Values(DensityCase{0.0f, 0, 0}, DensityCase{0.5f, 10, 7},
                                           DensityCase{1.0f, 20, 14}, DensityCase{2.0f, 40, 28}));

TEST_F(Traffic, TheCarsAndBikesHaveTheirDriversAndTheirParts) {
    openWith(0);
    for (const char* name : {TrafficTemplates::kCar, TrafficTemplates::kMotorbike}) {
        SCOPED_TRACE(name);
        GameObject* v = engine::instantiate(name, player->transform().position() + glm::vec3(0, 0, 30));
        ASSERT_NE(v, nullptr);
        auto* d = v->getComponent<TrafficDriver>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->vehicleStatus, VehicleStatus::AI);
        auto* far = v->getComponent<game::DestroyFarObject>();
        ASSERT_NE(far, nullptr);
        EXPECT_TRUE(far->vehicle);
        EXPECT_FALSE(far->human);
        EXPECT_EQ(far->myRoot.get(), v);
        EXPECT_TRUE(far->myBody);
        const bool bike = std::string(name) == TrafficTemplates::kMotorbike;
        if (bike) {
            EXPECT_TRUE(v->getComponent<packages::BikeController>()->enabled());
        } else {
            EXPECT_TRUE(v->getComponent<packages::CarController>()->enabled());
        }
        // The driver at the seat: hips on the seat, knees bent forward of them, hands forward.
        engine::Transform* seat = nullptr;
        std::vector<engine::Transform*> stack{&v->transform()};
        while (!stack.empty() && !seat) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            if (t->gameObject().name() == "SitPoint") seat = t;
            for (engine::Transform* c : t->children())
                stack.push_back(c);
        }
        ASSERT_NE(seat, nullptr);
        engine::Transform* person = nullptr;
        for (engine::Transform* c : seat->children())
            if (c->gameObject().name() == "Driver") person = c;
        ASSERT_NE(person, nullptr);
        auto boneAt = [&](const char* bone) {
            std::vector<engine::Transform*> s{person};
            while (!s.empty()) {
                engine::Transform* t = s.back();
                s.pop_back();
                if (t->gameObject().name() == bone) return t->position();
                for (engine::Transform* c : t->children())
                    s.push_back(c);
            }
            ADD_FAILURE() << "no " << bone;
            return glm::vec3(0.0f);
        };
        const glm::vec3 fwd = v->transform().forward(), up = v->transform().up();
        const glm::vec3 hips = boneAt("Hips");
        EXPECT_LT(glm::distance(hips, seat->position()), 0.05f);
        const glm::vec3 knee = boneAt("LowerLeg.L"), hand = boneAt("Hand.R"), head = boneAt("Head");
        EXPECT_GT(glm::dot(knee - hips, fwd), 0.25f) << "thighs forward";
        EXPECT_GT(glm::dot(hand - hips, fwd), 0.2f) << "hands forward";
        EXPECT_GT(glm::dot(head - hips, up), 0.4f) << "sitting up";
        engine::destroy(v);
        frames(1);
    }
}

// Without the renderer: its draw lists grow to the most it has drawn, and cars driving into view raise
// that now and then; the settled play scene's own test counts the renderer's frames.
TEST_F(Traffic, SettledFramesFullOfTrafficAllocateNothing) {
    openWith(10);
    ASSERT_TRUE(fill());
    // Nobody spawned or removed while the frames are counted: the traffic's far removal is held off
    // and the parked ones are all there.
    for (GameObject* v : live())
        v->getComponent<game::DestroyFarObject>()->clearDistance = 1e6f;
    frames(300);
    traffic->maxParked = static_cast<int>(traffic->parkedVehicles.size());
    frames(5);
    ASSERT_EQ(traffic->currentVehicles, 10);
    std::size_t count = 0;
    {
        bench::AllocTrap trap;
        frames(60);
        count = trap.count();
    }
    EXPECT_EQ(count, 0u) << "allocations in 60 frames of driving traffic";
    EXPECT_EQ(traffic->currentVehicles, 10);
}

} // namespace
