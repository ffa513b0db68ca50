// Making the city at start-up of the play scene: the layout from city.json, and the traffic and
// walking network built from it.
#include "content/city/CityGenerator.h"
#include "content/city/CityStreets.h"

#include <benchmark/benchmark.h>

namespace {

// Times three stages that feed one another: parameters become a layout, the layout becomes a
// street network, and the network answers lane queries. Each benchmark prepares its inputs before
// the loop, so only its own stage is measured, and DoNotOptimize keeps the otherwise unused
// results from being dropped.
void BM_CityLayout(benchmark::State& state) {
    const content::CityParams params = content::CityParams::load();
    for (auto _ : state) {
        content::CityLayout city = content::generateCity(params);
        benchmark::DoNotOptimize(city.buildings.data());
    }
}
BENCHMARK(BM_CityLayout)->Unit(benchmark::kMillisecond);

void BM_CityStreetNetwork(benchmark::State& state) {
    const content::CityLayout city = content::generateCity(content::CityParams::load());
    for (auto _ : state) {
        packages::StreetNetwork net = content::buildStreetNetwork(city);
        benchmark::DoNotOptimize(net.signals.data());
    }
}
BENCHMARK(BM_CityStreetNetwork)->Unit(benchmark::kMillisecond);

void BM_CityNearestLaneAndRoute(benchmark::State& state) {
    const content::CityLayout city = content::generateCity(content::CityParams::load());
    const packages::StreetNetwork net = content::buildStreetNetwork(city);
    // The start point is looked up once, outside the loop, so an iteration pays for one
    // nearest-lane search and one route.
    const packages::LanePoint from = net.lanes.nearest({-250.0f, -96.0f, -380.0f});
    for (auto _ : state) {
        const packages::LanePoint to = net.lanes.nearest({350.0f, -91.13f, 250.0f});
        benchmark::DoNotOptimize(net.lanes.route(from, to).size());
    }
}
BENCHMARK(BM_CityNearestLaneAndRoute)->Unit(benchmark::kMicrosecond);

} // namespace
