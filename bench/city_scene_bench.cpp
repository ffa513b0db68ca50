// What the play scene's city costs before its first frame: the whole model made from city.json (the
// layout, its traffic network, the merged geometry, colliders and the navigation input), and, with
// that model made, putting the city into a scene.
#include "content/city/CityModel.h"
#include "content/city/CityScene.h"
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

namespace {

void CitySceneMakeModel(benchmark::State& state) {
    const content::CityParams params = content::CityParams::load();
    for (auto _ : state) {
        content::CityModel model(params);
        benchmark::DoNotOptimize(model.batches.data());
    }
}
BENCHMARK(CitySceneMakeModel)->Unit(benchmark::kMillisecond);

void CitySceneSpawn(benchmark::State& state) {
    const content::CityModel& model = content::CityModel::shared();
    for (auto _ : state) {
        engine::Engine engine;
        benchmark::DoNotOptimize(content::buildCity(model));
    }
}
BENCHMARK(CitySceneSpawn)->Unit(benchmark::kMillisecond);

} // namespace
