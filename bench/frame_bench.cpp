// What a frame costs: idle components, scheduled calls re-armed every frame, the play scene (time and
// heap allocations), world positions deep in a hierarchy, and the visibility pass.
#include "bench/AllocCounter.h"
#include "bench/PlayAreaBench.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/store/Prefs.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A component that overrides no hook: it should cost the frame nothing.
class BenchIdle final : public engine::Behaviour {};

// Re-arms a named call every frame, as a weapon that keeps spinning while the trigger is held does.
class BenchSpinner final : public engine::Behaviour {
public:
    int stops = 0;
    void Update() override {
        cancelInvoke("StopRotate");
        invoke("StopRotate", 0.5f);
    }
    void StopRotate() { ++stops; }
};

} // namespace

DT_REGISTER(BenchSpinner, engine::Behaviour) {
    c.op("StopRotate", &BenchSpinner::StopRotate);
}

namespace {

void BM_IdleComponents(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i)
        engine::GameObject::create("idle")->addComponent<BenchIdle>();
    for (int i = 0; i < 3; ++i)
        e.frame(kDt);
    for (auto _ : state)
        e.frame(kDt);
}
BENCHMARK(BM_IdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InvokeReschedule(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i)
        engine::GameObject::create("spinner")->addComponent<BenchSpinner>();
    for (int i = 0; i < 3; ++i)
        e.frame(kDt);
    for (auto _ : state)
        e.frame(kDt);
}
BENCHMARK(BM_InvokeReschedule)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The play scene headless, as the content tests and `downtown --headless` build it.
void BM_PlayAreaFrame(benchmark::State& state) {
    bench::withPlayArea("frame", [&](engine::Engine& e) {
        for (int i = 0; i < 120; ++i)
            e.frame(kDt);
        const std::uint64_t before = bench::AllocCounter::count();
        for (auto _ : state)
            e.frame(kDt);
        const auto allocs = static_cast<double>(bench::AllocCounter::count() - before);
        state.counters["allocs/frame"] = benchmark::Counter(allocs / static_cast<double>(state.iterations()));
    });
}
BENCHMARK(BM_PlayAreaFrame)->Unit(benchmark::kMicrosecond);

// Reading the world position of every node of a chain `depth` deep, nothing moving.
void BM_DeepHierarchyPositions(benchmark::State& state) {
    engine::Engine e;
    engine::Transform* parent = nullptr;
    std::vector<engine::Transform*> chain;
    for (int i = 0; i < state.range(0); ++i) {
        auto* go = engine::GameObject::create("link", parent);
        go->transform().setLocalPosition({0.0f, 1.0f, 0.5f});
        go->transform().setLocalEulerAngles({0.0f, 5.0f, 0.0f});
        parent = &go->transform();
        chain.push_back(parent);
    }
    for (auto _ : state)
        for (auto* t : chain)
            benchmark::DoNotOptimize(t->position());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DeepHierarchyPositions)->Arg(32)->Unit(benchmark::kMicrosecond);

// The step-6 visibility test of N renderers against one camera, scattered in front of and behind it.
void BM_VisibilityPass(benchmark::State& state) {
    engine::Engine e;
    auto& render = engine::RenderService::installHeadless(e, 1280, 720);
    engine::GameObject::create("camera")->addComponent<engine::Camera>();
    for (int i = 0; i < state.range(0); ++i) {
        auto* go = engine::GameObject::create("prop");
        go->transform().setPosition(
            {static_cast<float>(i % 40) - 20.0f, 0.0f, static_cast<float>(i / 40 % 40) * 2.0f - 30.0f});
        go->addComponent<engine::MeshRenderer>();
    }
    e.frame(kDt);
    for (auto _ : state)
        render.onVisibility();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_VisibilityPass)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
