// What it costs to throw the play scene away and build it again, as the content tests and a return to the
// menu and back do: the city model is already made, so this is the scene's objects, their colliders
// (and the triangle trees under the ground's), the first frame that brings them into the physics world,
// and tearing the previous scene down.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/store/Prefs.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_PlayAreaLoadUnload(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("downtown-bench-load-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Prefs::open(dir);
    engine::InputFeed::releaseAll();
    packages::VehicleManager::driving = false;
    {
        platform::Platform::Scope phone;
        engine::Engine e;
        engine::RenderService::installHeadless(e, 1280, 720);
        // The first load makes the city model and whatever the process keeps between loads.
        e.loadSceneNow("Playarea");
        e.frame(kDt);
        for (auto _ : state) {
            e.loadSceneNow("Playarea");
            e.frame(kDt);
        }
    }
    engine::Prefs::close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlayAreaLoadUnload)->Unit(benchmark::kMillisecond);

} // namespace
