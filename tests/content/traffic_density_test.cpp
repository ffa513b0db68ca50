// How busy the streets look from the pavement with the traffic as shipped: a player standing by a street
// sees a moving car pass near within a few seconds of the traffic starting round him, and several in
// twenty seconds, at most places; the traffic stays a moderate number of cars, spawned out of view.
#include "StreetFixture.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "packages/streets/TrafficLights.h"
#include "packages/vehicles/TrafficManager.h"
#include "platform/Settings.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <vector>

namespace {

using engine::GameObject;
using packages::TrafficManager;

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Pavements by streets across the middle of the city: where missions start and put the player.
const glm::vec3 kStandingPlaces[] = {
    {-107.5f, -99.85f, 30.0f}, {-75.82f, -99.993f, -23.45f}, {9.1f, -98.465f, -114.98f},
    {60.0f, -99.85f, -40.0f},  {110.0f, -99.85f, 15.0f},     {-80.0f, -99.85f, -80.0f},
    {154.5f, -99.85f, -20.0f}, {-40.0f, -99.85f, 70.0f},
};

constexpr float kNear = 40.0f;  // metres: a car this close is in plain sight down the street
constexpr float kWatch = 20.0f; // seconds at each place
constexpr float kFrame = 0.1f;  // the physics steps at its own 20 ms all the same
constexpr float kMoving = 2.0f; // m/s: a car rolling by, not one parked
constexpr float kSoon = 8.0f;   // seconds: the traffic starts round the player and reaches him

struct Watch {
    float firstNear = -1.0f; // seconds until the first moving car came near; -1: none did
    int carsNear = 0;        // distinct moving cars that came near
    int mostAlive = 0;
};

class StreetTraffic : public content_test::StreetFixture {
protected:
    // The traffic as shipped: the settings' own count and density, the manager's own ring.
    void openAsShipped() {
        const platform::Settings shipped;
        platform_->services().settings.trafficVehicles = shipped.trafficVehicles;
        platform_->services().settings.trafficDensity = shipped.trafficDensity;
        open();
        traffic = TrafficManager::manager.get();
        ASSERT_NE(traffic, nullptr);
        lights = engine_->findObjectOfType<packages::TrafficLights>();
        ASSERT_NE(lights, nullptr);
    }

    // The traffic starts afresh round the player standing at `place`, and is watched for kWatch s.
    Watch watchFrom(const glm::vec3& place) {
        const int limit = traffic->maxVehicles;
        traffic->maxVehicles = 0;
        frames(2);
        player->transform().setPosition(place);
        frames(1);
        traffic->maxVehicles = limit;
        Watch w;
        std::set<const GameObject*> seen;
        for (float t = 0.0f; t < kWatch; t += kFrame) {
            engine_->frame(kFrame);
            const glm::vec3 at = player->transform().position();
            int alive = 0;
            for (const auto& ref : traffic->spawnedVehicles) {
                const GameObject* v = ref.get();
                if (!v) continue;
                ++alive;
                const auto* body = v->getComponent<engine::Rigidbody>();
                if (!body || glm::length(body->velocity()) < kMoving) continue;
                if (flatDistance(v->transform().position(), at) > kNear) continue;
                if (seen.insert(v).second && w.firstNear < 0.0f) w.firstNear = t;
            }
            w.mostAlive = std::max(w.mostAlive, alive);
        }
        w.carsNear = static_cast<int>(seen.size());
        return w;
    }

    TrafficManager* traffic = nullptr;
    packages::TrafficLights* lights = nullptr;
};

TEST_F(StreetTraffic, AStreetByThePlayerSeesMovingCarsWithinSecondsAndTheTrafficStaysModerate) {
    openAsShipped();
    ASSERT_GT(traffic->maxVehicles, 0);
    EXPECT_LE(traffic->maxVehicles, 20) << "a moderate traffic, as the frame can afford";
    ASSERT_TRUE(lights->network);

    int places = 0, seenSoon = 0, totalNear = 0;
    for (const glm::vec3& place : kStandingPlaces) {
        // Only places by a street count: a lane within a pavement's width.
        const packages::LanePoint lane = lights->network->lanes.nearest(place);
        if (!lane.valid() || flatDistance(lane.point, place) > 12.0f) continue;
        ++places;
        const Watch w = watchFrom(place);
        std::cout << "standing at (" << place.x << ", " << place.z << "): first car near after "
                  << w.firstNear << " s, " << w.carsNear << " cars near in " << kWatch << " s, at most "
                  << w.mostAlive << " alive\n";
        EXPECT_LE(w.mostAlive, traffic->maxVehicles);
        if (w.firstNear >= 0.0f && w.firstNear <= kSoon) ++seenSoon;
        totalNear += w.carsNear;
    }
    std::cout << places << " places: " << seenSoon << " saw a car within " << kSoon << " s, " << totalNear
              << " cars came near in all\n";
    ASSERT_GE(places, 5) << "the places stand by streets";
    // Usually, not always: the lights hold a street's traffic for a while now and then, and a quiet
    // corner of the city may stay quiet.
    EXPECT_GE(seenSoon * 2, places) << "most places see a car within a few seconds";
    EXPECT_GE(totalNear, 2 * places) << "and a few cars each over the twenty seconds";
}

} // namespace
