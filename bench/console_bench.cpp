// What resolving a path of the command language costs as it grows: each step must cost the same
// however long the path before it is.
#include "engine/console/PathResolver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// `"Anchor"/GameObject` then `.transform.gameObject` N times: every step goes from an object to its
// transform and back, so the path never ends and never leaves the one object.
std::string roundTrips(long steps) {
    std::string path = "\"Anchor\"/GameObject";
    for (long i = 0; i < steps; ++i)
        path += ".transform.gameObject";
    return path;
}

void BM_ResolveDeepPath(benchmark::State& state) {
    engine::Engine e;
    engine::GameObject::create("Anchor");
    e.frame(1.0f / 60.0f);
    const std::string path = roundTrips(state.range(0));
    engine::PathResolver resolver;
    for (auto _ : state) {
        auto node = resolver.resolve(path);
        benchmark::DoNotOptimize(node.object);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ResolveDeepPath)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
