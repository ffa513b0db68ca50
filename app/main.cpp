// Downtown: start-up, the frame loop of the window or headless runner, and shut-down.
#include "app/Options.h"
#include "app/QuitSignal.h"
#include "engine/audio/AudioSystem.h"
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderService.h"
#include "engine/store/Prefs.h"
#include "platform/Platform.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

namespace {

// The scene the game opens when none is named: the start-up loading scene, which leads on to the menu.
std::optional<std::string> firstScene(const app::Options& o) {
    if (o.scene) return o.scene;
    for (const char* name : {"Startup", "Splash", "Sandbox"})
        if (engine::SceneManager::exists(name)) return std::string(name);
    return std::nullopt;
}

int run(const app::Options& o) {
    const auto dataDir = engine::Prefs::dataDir(o.dataDir);
    engine::Prefs::open(dataDir);
    // A second copy could only play on a save it cannot keep; better to say so before it starts.
    if (engine::Prefs::store().inUseElsewhere()) {
        std::cerr << "downtown: another copy of the game is using the data folder " << dataDir.string()
                  << "; close it first, or give this one its own --data-dir" << std::endl;
        return 3;
    }
    platform::Platform::openDesktop(dataDir);
    // A notch pretended to in the settings, to see the screens fit round one on a desktop.
    if (const platform::NotchInsets n = platform::Platform::settings().simulatedNotch;
        n != platform::NotchInsets{})
        engine::Screen::setSafeAreaInsets({n.left, n.right, n.top, n.bottom});
    // Headless runs repeat exactly unless a seed says otherwise.
    engine::Random::seed(o.seed ? *o.seed : (o.headless ? 0 : std::random_device{}()));

    engine::Engine engine;
    engine::Prefs::checkpointAtSceneLoads(engine);
    if (o.scene && !engine::SceneManager::exists(*o.scene)) {
        std::cerr << "downtown: --scene: no scene named '" << *o.scene << "'" << std::endl;
        return 2;
    }
    // What the first scene can make before it has a window or an engine to build in, it makes meanwhile.
    // A script without --scene opens none itself.
    if (const auto first = firstScene(o); first && !(o.exec && !o.scene))
        engine::SceneManager::prepare(*first);
    // However the run ends, the worker ends before what it fills is torn down.
    struct PreparationJoin {
        ~PreparationJoin() { engine::SceneManager::waitForPreparation(); }
    } join;
    if (o.headless) {
        engine::RenderService::installHeadless(engine, o.width, o.height);
    } else {
        std::string error;
        if (!engine::RenderService::installWindow(engine, o.width, o.height, "Downtown", &error)) {
            std::cerr << "downtown: cannot open a window (" << error << "); --headless runs without one"
                      << std::endl;
            return 2;
        }
        engine::AudioSystem::get().openSdl();
    }
    auto* render = engine.service<engine::RenderService>();
    const auto scene = firstScene(o);

    int code = 0;
    constexpr float kHeadlessFrame = 1.0f / 60.0f;
    if (o.exec) {
        if (o.scene) engine.loadSceneNow(*scene);
        std::ifstream in(*o.exec);
        if (!in) {
            std::cerr << "downtown: --exec: cannot read " << o.exec->string() << std::endl;
            return 2;
        }
        // Between any two frames of the script, a signal stops it as a quit request does.
        engine::CommandRunner runner(std::cout, std::cerr, [&engine](float dt) {
            engine.frame(dt);
            app::QuitSignal::forward(engine);
        });
        code = runner.runScript(in);
        if (o.screenshot && code != 2 && !engine.quitRequested()) {
            // One more frame, drawn with whatever the script left on screen.
            render->requestScreenshot(*o.screenshot);
            engine.frame(runner.frameTime());
        }
    } else {
        if (scene) engine.loadSceneNow(*scene);
        const long frames = o.frames.value_or(-1);
        auto last = std::chrono::steady_clock::now();
        for (long i = 0;
             (frames < 0 || i < frames) && !app::QuitSignal::forward(engine) && !engine.quitRequested();
             ++i) {
            const auto now = std::chrono::steady_clock::now();
            // A window runs on the clock (its swap waits for the display); headless steps a fixed frame.
            const float dt = o.headless ? kHeadlessFrame : std::chrono::duration<float>(now - last).count();
            last = now;
            if (o.screenshot && i == frames - 1) render->requestScreenshot(*o.screenshot);
            engine.frame(dt);
            // An endless headless run keeps to real time instead of spinning a core.
            if (o.headless && frames < 0)
                std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
        }
    }
    if (o.screenshot && !render->lastScreenshotError().empty()) {
        std::cerr << "downtown: --screenshot: " << render->lastScreenshotError() << std::endl;
        code = code == 0 ? 1 : code;
    }
    return code;
}

} // namespace

int main(int argc, char** argv) {
    app::Options options;
    if (auto exit = app::parseOptions(argc, argv, options, std::cout, std::cerr)) return *exit;
    app::QuitSignal::install();
    const int code = run(options);
    // The engine is gone by now; the store closes last, however the run ended.
    engine::Prefs::close();
    return app::QuitSignal::exitCode(code);
}
