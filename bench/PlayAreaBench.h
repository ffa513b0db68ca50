#pragma once
// The play scene loaded headless, as the content tests and `downtown --headless` build it, in a data
// folder of the benchmark's own: `run` gets the engine right after the load, and everything is put away
// after it, the folder too.
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/store/Prefs.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/Platform.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

template <class Run> void withPlayArea(const char* tag, Run&& run) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("downtown-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Prefs::open(dir);
    engine::InputFeed::releaseAll();
    packages::VehicleManager::driving = false;
    {
        platform::Platform::Scope phone;
        engine::Engine e;
        engine::RenderService::installHeadless(e, 1280, 720);
        // The same spawn pose, and so the same streets in view, in every repetition.
        engine::Random::seed(1);
        e.loadSceneNow("Playarea");
        run(e);
    }
    engine::Prefs::close();
    std::filesystem::remove_all(dir);
}

} // namespace bench
