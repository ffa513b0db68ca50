#include "engine/core/Scene.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include "engine/core/NamedBuilders.h"

#include <future>

namespace engine {

namespace {
NamedBuilders<SceneManager::Builder>& builders() {
    static NamedBuilders<SceneManager::Builder> b;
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
    builders().add(std::move(name), std::move(builder));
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
    Engine::current().requestSceneLoad(std::string(name), op);
    return op;
}

const std::string& SceneManager::activeSceneName() {
    return Engine::current().activeSceneName();
}

void SceneManager::build(const std::string& name) {
    const Builder* builder = builders().find(name);
    if (!builder) {
        Debug::logError("Scene '" + name + "' couldn't be loaded because it is not registered.");
        return;
    }
    Preparation& p = preparation();
    if (p.work.valid() && p.scene == name) {
        // A preparation that failed is the builder's to meet again and report.
        try {
            p.work.get();
        } catch (...) {
        }
    }
    Engine::BuildScope scope;
    (*builder)();
}

void SceneManager::registerPreparer(std::string name, Preparer preparer) {
    preparers().add(std::move(name), std::move(preparer));
}

void SceneManager::prepare(std::string_view name) {
    const Preparer* preparer = preparers().find(std::string(name));
    Preparation& p = preparation();
    if (!preparer || p.work.valid()) return;
    p.scene = std::string(name);
    p.work = std::async(std::launch::async, *preparer);
}

SceneRegistration::SceneRegistration(std::initializer_list<const char*> names, SceneManager::Builder builder,
                                     SceneManager::Preparer preparer) {
    for (const char* n : names) {
        SceneManager::registerScene(n, builder);
        if (preparer) SceneManager::registerPreparer(n, preparer);
    }
}

} // namespace engine

using engine::SceneManager;
DT_REGISTER(SceneManager, void) {
    c.staticProperty("activeScene", [] { return SceneManager::activeSceneName(); });
}
