// One simulation frame of the play scene with the city's traffic driving round the player (10, 30, 60
// traffic cars spawned by the traffic manager, each with its driver on the lanes) and 6 more cars
// standing in for the police, driven by a plain straight-ahead command. Against it, in the same frames,
// Bullet's own raycast vehicle update for the same cars (`bullet_us`): what every car pays whoever
// drives it. The cars are switched off and on again in blocks of frames, so the frames without them
// (`scene_us`) are timed in the same run, under the same load, as those with them (`with_us`); what
// the cars cost a frame is the difference (`cars_us`).
#include "bench/PlayAreaBench.h"
#include "content/vehicles/VehicleLook.h"
#include "content/vehicles/VehicleTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/RaycastVehicle.h"
#include "game/vehicles/DestroyFarObject.h"
#include "packages/streets/TrafficLights.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficManager.h"

#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr float kStep = 0.02f; // one physics step a frame

// Police cars on the longest road lanes near the player, driving straight on.
void standInPolice(engine::Engine& e, int count, std::vector<engine::GameObject*>& cars) {
    auto* lights = e.findObjectOfType<packages::TrafficLights>();
    if (!lights || !lights->network) return;
    const auto& lanes = lights->network->lanes;
    const glm::vec3 centre = packages::TrafficManager::manager->player->position();
    int placed = 0;
    for (std::size_t i = 0; i < lanes.size() && placed < count; ++i) {
        const packages::Lane& l = lanes.lane(static_cast<int>(i));
        if (l.kind != packages::LaneKind::Road || l.length < 40.0f) continue;
        const packages::LanePoint at = lanes.pointAt(static_cast<int>(i), 10.0f);
        const float away = glm::length(glm::vec2(at.point.x - centre.x, at.point.z - centre.z));
        if (away < 20.0f || away > 300.0f) continue;
        using content::vehicles::VehicleLook;
        engine::GameObject* car = content::vehicles::VehicleTemplates::parked(VehicleLook::make(
            content::vehicles::VehicleStyle::Police, static_cast<std::uint32_t>(placed + 1)));
        car->transform().setPosition(car->transform().position() + at.point);
        car->transform().setRotation(
            glm::angleAxis(std::atan2(at.direction.x, at.direction.z), glm::vec3(0.0f, 1.0f, 0.0f)));
        auto* controls = car->getComponent<packages::CarController>();
        controls->setEnabled(true);
        controls->drive(0.35f, 0.0f, false);
        cars.push_back(car);
        ++placed;
    }
}

void BM_TrafficFrame(benchmark::State& state) {
    const int traffic = static_cast<int>(state.range(0));
    const int police = static_cast<int>(state.range(1));
    bench::withPlayArea("traffic", [&](engine::Engine& e) {
        packages::TrafficManager* t = packages::TrafficManager::manager.get();
        // The street people are another benchmark's: only the vehicles here.
        t->maxHumans = 0;
        t->maxParked = 0;
        engine::Random::seed(5);
        t->maxVehicles = traffic;
        t->vehicleSpawnInterval = 0.0f;
        t->spawnAttempts = 24;
        for (int i = 0; i < 3000 && t->currentVehicles < traffic; ++i)
            e.frame(kStep);
        // Kept for the timing: none removed and spawned again.
        std::vector<engine::GameObject*> cars;
        for (auto& v : t->spawnedVehicles)
            if (v) {
                v->getComponent<game::DestroyFarObject>()->clearDistance = 1e6f;
                cars.push_back(v.get());
            }
        standInPolice(e, police, cars);
        for (int i = 0; i < 150; ++i)
            e.frame(kStep);
        using Clock = std::chrono::steady_clock;
        constexpr int kBlock = 25;
        double with = 0.0, without = 0.0;
        int withFrames = 0, withoutFrames = 0, inBlock = 0;
        bool on = true;
        engine::RaycastVehicle::setTiming(true);
        for (auto _ : state) {
            if (inBlock == kBlock) {
                on = !on;
                for (engine::GameObject* car : cars)
                    car->setActive(on);
                // The frame that takes them out of the world or puts them back is neither's.
                e.frame(kStep);
                inBlock = 0;
            }
            const auto start = Clock::now();
            e.frame(kStep);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            (on ? with : without) += seconds;
            ++(on ? withFrames : withoutFrames);
            ++inBlock;
        }
        const double bullet = engine::RaycastVehicle::timedSeconds();
        engine::RaycastVehicle::setTiming(false);
        for (engine::GameObject* car : cars)
            car->setActive(true);
        const double withUs = withFrames > 0 ? with / withFrames * 1e6 : 0.0;
        const double sceneUs = withoutFrames > 0 ? without / withoutFrames * 1e6 : 0.0;
        state.counters["with_us"] = withUs;
        state.counters["scene_us"] = sceneUs;
        state.counters["cars_us"] = withUs - sceneUs;
        const double bulletUs = withFrames > 0 ? bullet / withFrames * 1e6 : 0.0;
        state.counters["bullet_us"] = bulletUs;
        // What the cars may cost: half as much again as Bullet's own update of them, and a millisecond.
        const double budgetUs = 1.5 * bulletUs + 1000.0;
        state.counters["budget_us"] = budgetUs;
        state.counters["of_budget"] = (withUs - sceneUs) / budgetUs;
        state.counters["cars"] = static_cast<double>(cars.size());
    });
}
BENCHMARK(BM_TrafficFrame)
    ->Args({10, 6})
    ->Args({30, 6})
    ->Args({60, 6})
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond);

} // namespace
