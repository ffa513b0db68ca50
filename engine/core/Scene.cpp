#include "engine/core/Scene.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include "engine/core/NamedBuilders.h"

#include <chrono>
#include <future>

namespace engine {

namespace {
NamedBuilders<SceneManager::StepsBuilder>& builders() {
    static NamedBuilders<SceneManager::StepsBuilder> b;
    return b;
}
NamedBuilders<SceneManager::Preparer>& preparers() {
    static NamedBuilders<SceneManager::Preparer> p;
    return p;
}
// The preparation under way, if any, and for which scene. It belongs to the game thread.
struct Preparation {
    std::string scene;
    std::future<void> work;
};
Preparation& preparation() {
    static Preparation p;
    return p;
}
} // namespace

void SceneManager::registerScene(std::string name, Builder builder) {
    builders().add(std::move(name), [builder = std::move(builder)] { return Steps{builder}; });
}

void SceneManager::registerScene(std::string name, InSteps builder) {
    builders().add(std::move(name), std::move(builder.steps));
}

bool SceneManager::exists(std::string_view name) {
    return builders().exists(name);
}

std::vector<std::string> SceneManager::names() {
    return builders().names();
}

void SceneManager::load(std::string_view name) {
    if (!exists(name)) {
        Debug::logError("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered.");
        return;
    }
    Engine::current().requestSceneLoad(std::string(name), nullptr);
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(std::string_view name) {
    auto op = std::make_shared<AsyncLoad>();
    if (!exists(name)) {
        Debug::logError("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered.");
        return op;
    }
    // Whatever the scene can make off the main thread starts now, while the old scene goes on.
    prepare(name);
    Engine::current().requestSceneLoad(std::string(name), op);
    return op;
}

const std::string& SceneManager::activeSceneName() {
    return Engine::current().activeSceneName();
}

void SceneManager::build(const std::string& name) {
    if (!exists(name)) {
        Debug::logError("Scene '" + name + "' couldn't be loaded because it is not registered.");
        return;
    }
    const Steps all = steps(name);
    Engine::BuildScope scope;
    for (const Builder& step : all)
        step();
}

SceneManager::Steps SceneManager::steps(const std::string& name) {
    const StepsBuilder* builder = builders().find(name);
    if (!builder) return {};
    Preparation& p = preparation();
    if (p.work.valid() && p.scene == name) {
        // A preparation that failed is the builder's to meet again and report.
        try {
            p.work.get();
        } catch (...) {
        }
    }
    return (*builder)();
}

bool SceneManager::preparationReady(std::string_view) {
    // Any preparation under way, not only the scene's own: preparations make what several scenes share
    // (a city made once per process, say), and a builder reaching for it would wait on the main thread.
    const Preparation& p = preparation();
    return !p.work.valid() || p.work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void SceneManager::registerPreparer(std::string name, Preparer preparer) {
    preparers().add(std::move(name), std::move(preparer));
}

void SceneManager::prepare(std::string_view name) {
    const Preparer* preparer = preparers().find(std::string(name));
    Preparation& p = preparation();
    if (!preparer) return;
    // One preparation at a time; a finished one for another scene has been waited for or never will be.
    if (p.work.valid() && (p.scene == name || !preparationReady(name))) return;
    if (p.work.valid()) {
        try {
            p.work.get();
        } catch (...) {
        }
    }
    p.scene = std::string(name);
    p.work = std::async(std::launch::async, *preparer);
}

void SceneManager::waitForPreparation() {
    Preparation& p = preparation();
    if (p.work.valid()) p.work.wait();
}

SceneRegistration::SceneRegistration(std::initializer_list<const char*> names, SceneManager::Builder builder,
                                     SceneManager::Preparer preparer) {
    for (const char* n : names) {
        SceneManager::registerScene(n, builder);
        if (preparer) SceneManager::registerPreparer(n, preparer);
    }
}

SceneRegistration::SceneRegistration(std::initializer_list<const char*> names, SceneManager::InSteps steps,
                                     SceneManager::Preparer preparer) {
    for (const char* n : names) {
        SceneManager::registerScene(n, steps);
        if (preparer) SceneManager::registerPreparer(n, preparer);
    }
}

} // namespace engine

using engine::SceneManager;
DT_REGISTER(SceneManager, void) {
    c.staticProperty("activeScene", [] { return SceneManager::activeSceneName(); });
}
