// What the street people cost a frame of the play scene, 25 to 200 of them wandering round the player,
// against the crowd update that moves them in the same frames: Detour's own dtCrowd::update alone, which
// every crowd of that many agents pays whatever walks it, timed round that one call. The frame's other
// shares (the engine's navigation step round the crowd, scripts and animation, physics, rendering) and
// its heap allocations are counted beside it.
#include "bench/AllocCounter.h"
#include "bench/PlayAreaBench.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/RenderService.h"
#include "engine/store/Prefs.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/constants.hpp>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kInner = 8.0f, kOuter = 70.0f; // the ring round the player the people stand in

// The play scene with its own crowd off and `count` passers-by placed on the pavements round the
// player; `run` is called with the engine once they have settled into wandering.
template <class Run> void withStreetPeople(int count, Run&& run) {
    bench::withPlayArea("people", [&](engine::Engine& e) {
        packages::TrafficManager::manager->maxHumans = 0;
        // The people alone: no traffic on the roads, nothing parked.
        packages::TrafficManager::manager->maxVehicles = 0;
        packages::TrafficManager::manager->maxParked = 0;
        engine::NavMesh& nav = engine::NavMesh::current();
        for (int i = 0; i < 1200 && !nav.isBuilt(); ++i)
            e.frame(kDt);
        engine::Random::seed(11);
        const glm::vec3 centre = packages::TrafficManager::manager->player->position();
        int placed = 0;
        for (int tries = 0; placed < count && tries < count * 50; ++tries) {
            const float a = engine::Random::range(0.0f, glm::two_pi<float>());
            const float r = engine::Random::range(kInner, kOuter);
            auto hit =
                nav.samplePosition(centre + glm::vec3(std::sin(a) * r, 0.0f, std::cos(a) * r), 3.0f, 1);
            if (!hit) continue;
            engine::instantiate("Citizen", hit->position);
            ++placed;
        }
        for (int i = 0; i < 180; ++i)
            e.frame(kDt);
        run(e, placed);
    });
}

void StreetPeopleFrame(benchmark::State& state) {
    withStreetPeople(static_cast<int>(state.range(0)), [&](engine::Engine& e, int placed) {
        const std::uint64_t before = bench::AllocCounter::count();
        const engine::NavMesh& nav = engine::NavMesh::current();
        double crowd = 0.0, navigation = 0.0, update = 0.0, physics = 0.0, render = 0.0;
        for (auto _ : state) {
            e.frame(kDt);
            const engine::Engine::FrameTimings& t = e.lastFrameTimings();
            crowd += nav.lastCrowdUpdateSeconds();
            navigation += t.navigation;
            update += t.update;
            physics += t.physics;
            render += t.render;
        }
        const auto allocs = static_cast<double>(bench::AllocCounter::count() - before);
        const auto n = static_cast<double>(state.iterations());
        state.counters["crowd_ms"] = benchmark::Counter(crowd * 1000.0 / n);
        state.counters["nav_ms"] = benchmark::Counter(navigation * 1000.0 / n);
        state.counters["update_ms"] = benchmark::Counter(update * 1000.0 / n);
        state.counters["physics_ms"] = benchmark::Counter(physics * 1000.0 / n);
        state.counters["render_ms"] = benchmark::Counter(render * 1000.0 / n);
        state.counters["allocs/frame"] = benchmark::Counter(allocs / n);
        state.counters["people"] = placed;
        state.counters["agents"] = engine::NavMesh::current().crowdAgentCount();
    });
}
BENCHMARK(StreetPeopleFrame)->Arg(0)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
