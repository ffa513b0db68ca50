// Navigation mesh build times for a city-sized input, built from scratch and loaded from the cache.
#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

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
