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
#include "engine/render/RenderGroup.h"
#include "engine/render/RenderService.h"
#include "engine/store/Prefs.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/constants.hpp>
#include <unistd.h>

#include <chrono>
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

void peopleFrames(benchmark::State& state, bool grouped) {
    withStreetPeople(static_cast<int>(state.range(0)), [&](engine::Engine& e, int placed) {
        // Without their groups each person's every limb is tested and posed every frame, as though
        // nobody had thought of culling a person as one.
        if (!grouped)
            for (engine::RenderGroup* g : e.findObjectsOfType<engine::RenderGroup>())
                g->setEnabled(false);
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
        // How many of the people were out of every view and shadow at the end, and so cost no drawing.
        int culled = 0;
        for (const engine::RenderGroup* g : e.findObjectsOfType<engine::RenderGroup>())
            culled += g->isCulled() ? 1 : 0;
        state.counters["culled"] = culled;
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
void StreetPeopleFrame(benchmark::State& state) {
    peopleFrames(state, true);
}
void StreetPeopleUngroupedFrame(benchmark::State& state) {
    peopleFrames(state, false);
}
BENCHMARK(StreetPeopleUngroupedFrame)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(StreetPeopleFrame)->Arg(0)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// What `count` people cost a frame against what they may: the frames of the scene without them and with
// them timed one after the other in each iteration, so both see the same load on the machine; the
// budget is half as much again as the crowd update of those people, and a millisecond.
void StreetPeopleCost(benchmark::State& state) {
    constexpr int kFrames = 400;
    using Clock = std::chrono::steady_clock;
    double empty = 0.0, full = 0.0, crowd = 0.0;
    auto timed = [&](engine::Engine& e, double& total, double* crowdTotal) {
        const engine::NavMesh& nav = engine::NavMesh::current();
        for (int i = 0; i < kFrames; ++i) {
            const auto start = Clock::now();
            e.frame(kDt);
            total += std::chrono::duration<double>(Clock::now() - start).count();
            if (crowdTotal) *crowdTotal += nav.lastCrowdUpdateSeconds();
        }
    };
    for (auto _ : state) {
        withStreetPeople(0, [&](engine::Engine& e, int) { timed(e, empty, nullptr); });
        withStreetPeople(static_cast<int>(state.range(0)),
                         [&](engine::Engine& e, int) { timed(e, full, &crowd); });
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    const double peopleMs = (full - empty) * 1000.0 / frames;
    const double crowdMs = crowd * 1000.0 / frames;
    const double budgetMs = 1.5 * crowdMs + 1.0;
    state.counters["empty_ms"] = empty * 1000.0 / frames;
    state.counters["frame_ms"] = full * 1000.0 / frames;
    state.counters["people_ms"] = peopleMs;
    state.counters["crowd_ms"] = crowdMs;
    state.counters["budget_ms"] = budgetMs;
    state.counters["of_budget"] = peopleMs / budgetMs;
}
BENCHMARK(StreetPeopleCost)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
