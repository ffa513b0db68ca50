// Navigation mesh build times for a city-sized input, built from scratch and loaded from the cache.
#include "bench/SyntheticCity.h"
#include "content/city/CityModel.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <time.h>

namespace {

namespace fs = std::filesystem;

// 400 × 400 m of ground with 200 buildings of assorted sizes, a few turned, and a road grid on top.
engine::NavMeshInput cityInput() {
    engine::NavMeshInput in;
    in.addQuad({0, 0, 0}, {400, 400});
    for (int i = -4; i <= 4; ++i) {
        in.addQuad({static_cast<float>(i) * 45.0f, 0.0f, 0.0f}, {8, 400}, 3);
        in.addQuad({0.0f, 0.0f, static_cast<float>(i) * 45.0f}, {400, 8}, 3);
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-190.0f, 190.0f), side(4.0f, 20.0f), tall(3.0f, 30.0f),
        yaw(0.0f, 90.0f);
    for (int i = 0; i < 200; ++i) {
        const float h = tall(rng);
        const glm::quat turn =
            (i % 4 == 0) ? glm::angleAxis(glm::radians(yaw(rng)), glm::vec3(0, 1, 0)) : glm::quat(1, 0, 0, 0);
        in.addBox({pos(rng), h * 0.5f, pos(rng)}, {side(rng), h, side(rng)}, turn);
    }
    return in;
}

void NavMeshBuildCity(benchmark::State& state) {
    engine::Engine e;
    auto& nav = engine::NavMesh::current();
    nav.setCacheFolder({});
    const auto input = cityInput();
    for (auto _ : state) {
        const auto& report = nav.build(input);
        benchmark::DoNotOptimize(report.tiles);
        state.counters["tiles"] = report.tiles;
    }
}
BENCHMARK(NavMeshBuildCity)->Unit(benchmark::kMillisecond)->Iterations(3);

void NavMeshLoadCityFromCache(benchmark::State& state) {
    engine::Engine e;
    auto& nav = engine::NavMesh::current();
    const fs::path dir = fs::temp_directory_path() / ("downtown-nav-bench-" + std::to_string(::getpid()));
    nav.setCacheFolder(dir);
    const auto input = cityInput();
    nav.build(input); // fills the cache
    for (auto _ : state) {
        const auto& report = nav.build(input);
        if (!report.cacheHit) state.SkipWithError("the cache was not used");
        benchmark::DoNotOptimize(report.tiles);
    }
    fs::remove_all(dir);
}
BENCHMARK(NavMeshLoadCityFromCache)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

namespace {

// The whole district: argument 0 builds with the engine's default settings, 1 with those for people,
// 2 with those for people on ground of nine times the triangles (1 m instead of 4 m).
engine::NavMeshInput districtInput(int settings) {
    engine::NavMeshInput in = bench::SyntheticCity(700.0f, 750.0f, 1, settings == 2 ? 1.0f : 4.0f).input();
    if (settings >= 1) in.settings = bench::SyntheticCity::streetPeople();
    return in;
}

void NavMeshBuildDistrict(benchmark::State& state) {
    engine::Engine e;
    auto& nav = engine::NavMesh::current();
    nav.setCacheFolder({});
    const auto input = districtInput(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto& report = nav.build(input);
        if (!report.built) state.SkipWithError("nothing was built");
        benchmark::DoNotOptimize(report.tiles);
        state.counters["tiles"] = report.tiles;
    }
    state.counters["triangles"] = static_cast<double>(input.triangleCount());
}
BENCHMARK(NavMeshBuildDistrict)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The people settings with other cell sizes (in centimetres) and tile edges (in cells), for choosing them.
void NavMeshBuildDistrictCells(benchmark::State& state) {
    engine::Engine e;
    auto& nav = engine::NavMesh::current();
    nav.setCacheFolder({});
    auto input = districtInput(1);
    input.settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    input.settings.tileSize = static_cast<int>(state.range(1));
    for (auto _ : state) {
        const auto& report = nav.build(input);
        if (!report.built) state.SkipWithError("nothing was built");
        state.counters["tiles"] = report.tiles;
    }
    state.counters["triangles"] = static_cast<double>(nav.triangulation().areas.size());
}
BENCHMARK(NavMeshBuildDistrictCells)
    ->Args({30, 64})
    ->Args({30, 128})
    ->Args({40, 64})
    ->Args({40, 96})
    ->Args({40, 128})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void NavMeshLoadDistrictFromCache(benchmark::State& state) {
    engine::Engine e;
    auto& nav = engine::NavMesh::current();
    const fs::path dir =
        fs::temp_directory_path() / ("downtown-nav-district-bench-" + std::to_string(::getpid()));
    nav.setCacheFolder(dir);
    const auto input = districtInput(static_cast<int>(state.range(0)));
    nav.build(input); // fills the cache
    for (auto _ : state) {
        const auto& report = nav.build(input);
        if (!report.cacheHit) state.SkipWithError("the cache was not used");
        benchmark::DoNotOptimize(report.tiles);
    }
    std::uintmax_t bytes = 0;
    for (const auto& f : fs::directory_iterator(dir))
        bytes += f.file_size();
    state.counters["cacheMiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    fs::remove_all(dir);
}
BENCHMARK(NavMeshLoadDistrictFromCache)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// 200 street people on the district, costs set as the game sets them, each given a pavement destination
// somewhere else in the district in the same frame: the time of those setDestination calls, and the share
// of them that got their whole path at once (the others wait for the crowd's queue).
void NavMeshDistrictDestinationsWithCosts(benchmark::State& state) {
    engine::Engine e;
    auto& nav = engine::NavMesh::current();
    nav.setCacheFolder({});
    nav.build(districtInput(1));
    nav.setAreaCost(bench::SyntheticCity::kRoad, 10.0f);
    nav.setAreaCost(bench::SyntheticCity::kCrossing, 1.5f);
    nav.setAreaCost(bench::SyntheticCity::kGrass, 2.0f);
    nav.setAreaCost(bench::SyntheticCity::kPark, 1.2f);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-340.0f, 340.0f), z(-365.0f, 365.0f);
    auto pavementPoint = [&] {
        for (;;)
            if (auto hit = nav.samplePosition({x(rng), -95.0f, z(rng)}, 10.0f, 1)) return hit->position;
    };
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < 200; ++i) {
        auto* go = engine::GameObject::create("Walker " + std::to_string(i));
        go->transform().setPosition(pavementPoint());
        agents.push_back(go->addComponent<engine::NavMeshAgent>());
    }
    std::vector<glm::vec3> targets;
    for (std::size_t i = 0; i < agents.size() * 8; ++i)
        targets.push_back(pavementPoint());
    std::size_t next = 0;
    int whole = 0, asked = 0;
    for (auto _ : state) {
        // A frame between rounds, outside the timing: the crowd moves and each round is a new frame.
        state.PauseTiming();
        e.frame(1.0f / 60.0f);
        state.ResumeTiming();
        for (auto* a : agents) {
            a->setDestination(targets[next++ % targets.size()]);
            whole += !a->pathPending();
            ++asked;
        }
    }
    state.counters["wholeAtOnce"] = static_cast<double>(whole) / static_cast<double>(asked);
    state.SetItemsProcessed(asked);
}
BENCHMARK(NavMeshDistrictDestinationsWithCosts)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

namespace {

// CPU time of every thread of the process, in ms: on a shared machine the wall time of a parallel build
// says as much about the other processes as about the build; this says what the build costs.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The play scene's own city: the navigation input CityModel makes from city.json (streets, pavements,
// crossings, lawns and the buildings as solids), built from scratch, as on a first start, and loaded
// from the cache, as on every start after. Argument 1 of the build writes the cache file too, into an
// empty folder each time, which a first start also pays for.
void NavMeshBuildPlayarea(benchmark::State& state) {
    const engine::NavMeshInput& input = content::CityModel::shared().nav;
    engine::Engine e;
    auto& nav = engine::NavMesh::current();
    const bool write = state.range(0) == 1;
    const fs::path dir =
        fs::temp_directory_path() / ("downtown-nav-playarea-cold-" + std::to_string(::getpid()));
    nav.setCacheFolder(write ? dir : fs::path{});
    double cpuMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
        const double cpu0 = processCpuMs();
        const auto& report = nav.build(input);
        cpuMs += processCpuMs() - cpu0;
        if (!report.built || report.cacheHit) state.SkipWithError("the mesh was not built from scratch");
        state.counters["tiles"] = report.tiles;
    }
    state.counters["cpuMs"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(input.triangleCount());
    fs::remove_all(dir);
}
BENCHMARK(NavMeshBuildPlayarea)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The play scene's settings with other tile edges (in cells), for choosing them.
void NavMeshBuildPlayareaTiles(benchmark::State& state) {
    engine::NavMeshInput input = content::CityModel::shared().nav;
    input.settings.tileSize = static_cast<int>(state.range(0));
    engine::Engine e;
    auto& nav = engine::NavMesh::current();
    nav.setCacheFolder({});
    double cpuMs = 0.0;
    for (auto _ : state) {
        const double cpu0 = processCpuMs();
        const auto& report = nav.build(input);
        cpuMs += processCpuMs() - cpu0;
        if (!report.built) state.SkipWithError("nothing was built");
        state.counters["tiles"] = report.tiles;
    }
    state.counters["cpuMs"] = cpuMs / static_cast<double>(state.iterations());
}
BENCHMARK(NavMeshBuildPlayareaTiles)
    ->Arg(64)
    ->Arg(96)
    ->Arg(128)
    ->Arg(192)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void NavMeshLoadPlayareaFromCache(benchmark::State& state) {
    const engine::NavMeshInput& input = content::CityModel::shared().nav;
    engine::Engine e;
    auto& nav = engine::NavMesh::current();
    const fs::path dir =
        fs::temp_directory_path() / ("downtown-nav-playarea-bench-" + std::to_string(::getpid()));
    nav.setCacheFolder(dir);
    nav.build(input); // fills the cache
    for (auto _ : state) {
        const auto& report = nav.build(input);
        if (!report.cacheHit) state.SkipWithError("the cache was not used");
        benchmark::DoNotOptimize(report.tiles);
    }
    std::uintmax_t bytes = 0;
    for (const auto& f : fs::directory_iterator(dir))
        bytes += f.file_size();
    state.counters["cacheMiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    fs::remove_all(dir);
}
BENCHMARK(NavMeshLoadPlayareaFromCache)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
