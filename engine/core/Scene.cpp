#include "engine/core/Scene.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include "engine/core/NamedBuilders.h"

namespace engine {

namespace {
NamedBuilders<SceneManager::Builder>& builders() {
    static NamedBuilders<SceneManager::Builder> b;
    return b;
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
    Engine::BuildScope scope;
    (*builder)();
}

SceneRegistration::SceneRegistration(std::initializer_list<const char*> names,
                                     SceneManager::Builder builder) {
    for (const char* n : names)
        SceneManager::registerScene(n, builder);
}

} // namespace engine

using engine::SceneManager;
DT_REGISTER(SceneManager, void) {
    c.staticProperty("activeScene", [] { return SceneManager::activeSceneName(); });
}
