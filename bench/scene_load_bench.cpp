// What it costs to throw the play scene away and build it again, as the content tests and a return to the
// menu and back do: the city model is already made, so this is the scene's objects, their colliders
// (and the triangle trees under the ground's), the first frame that brings them into the physics world,
// and tearing the previous scene down.
#include "bench/PlayAreaBench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_PlayAreaLoadUnload(benchmark::State& state) {
    bench::withPlayArea("load", [&](engine::Engine& e) {
        // The first load makes the city model and whatever the process keeps between loads.
        e.frame(kDt);
        for (auto _ : state) {
            e.loadSceneNow("Playarea");
            e.frame(kDt);
        }
    });
}
BENCHMARK(BM_PlayAreaLoadUnload)->Unit(benchmark::kMillisecond);

} // namespace
