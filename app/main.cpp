// Downtown: start-up, the frame loop of the window or headless runner, and shut-down.
#include "app/Options.h"
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/store/Prefs.h"
#include "engine/store/QuietCheckpoints.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

namespace {

std::atomic<bool> interrupted{false};

void onSignal(int) { interrupted = true; }

// The scene the game opens when none is named: the start-up scene once the front end exists.
std::optional<std::string> firstScene(const app::Options& o) {
    if (o.scene) return o.scene;
    for (const char* name : {"Startup", "Sandbox"})
        if (engine::SceneManager::exists(name)) return std::string(name);
    return std::nullopt;
}

int run(const app::Options& o) {
    engine::Prefs::open(engine::Prefs::dataDir(o.dataDir));
    // Headless runs repeat exactly unless a seed says otherwise.
    engine::Random::seed(o.seed ? *o.seed : (o.headless ? 0 : std::random_device{}()));

    if (!o.headless) std::cerr << "downtown: no renderer in this build yet; running headless" << std::endl;

    engine::Engine engine;
    engine.addService<engine::QuietCheckpoints>();
    const auto scene = firstScene(o);
    if (o.scene && !engine::SceneManager::exists(*o.scene)) {
        std::cerr << "downtown: --scene: no scene named '" << *o.scene << "'" << std::endl;
        return 2;
    }

    int code = 0;
    constexpr float kHeadlessFrame = 1.0f / 60.0f;
    if (o.exec) {
        if (o.scene) engine.loadSceneNow(*scene);
        std::ifstream in(*o.exec);
        if (!in) {
            std::cerr << "downtown: --exec: cannot read " << o.exec->string() << std::endl;
            return 2;
        }
        engine::CommandRunner runner(std::cout, std::cerr);
        code = runner.runScript(in);
    } else {
        if (scene) engine.loadSceneNow(*scene);
        const long frames = o.frames.value_or(-1);
        auto last = std::chrono::steady_clock::now();
        for (long i = 0; (frames < 0 || i < frames) && !engine.quitRequested() && !interrupted; ++i) {
            float dt = kHeadlessFrame;
            if (!o.headless) {
                const auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            engine.frame(dt);
            // Without a window to wait on for vertical sync, pace a live run at about 60 frames a second.
            if (!o.headless) std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    // A quiet moment: fold the write-ahead log into the database before leaving.
    engine::Prefs::store().checkpoint();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    app::Options options;
    if (auto exit = app::parseOptions(argc, argv, options, std::cout, std::cerr)) return *exit;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const int code = run(options);
    engine::Prefs::close();
    return code;
}
