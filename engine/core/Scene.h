#pragma once
// Scenes are registered by name with a builder. Loading replaces every object except those kept with
// dontDestroyOnLoad; it takes effect at the end of the frame, or a frame later in the background.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AsyncLoad {
    bool isDone = false;
    float progress = 0.0f;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    // Registers a builder; several names may share one.
    static void registerScene(std::string name, Builder builder);
    static bool exists(std::string_view name);
    static std::vector<std::string> names();

    // Replaces the scene at the end of this frame.
    static void load(std::string_view name);
    // Replaces the scene at the end of the next frame; the handle reports when it is done.
    static std::shared_ptr<AsyncLoad> loadAsync(std::string_view name);
    static const std::string& activeSceneName();

    // Runs the builder of `name` inside a build scope (the engine calls this when a load takes effect).
    static void build(const std::string& name);

    // Work a scene's builder needs that touches no object, engine or device (its geometry, made once per
    // process): `prepare` starts it on a worker thread, so that a game opening on that scene does it
    // while its window opens. A builder that needs the result before it is ready waits for it, and the
    // building of the scene waits for it to end. A scene without such work prepares nothing.
    using Preparer = std::function<void()>;
    static void registerPreparer(std::string name, Preparer preparer);
    static void prepare(std::string_view name);
};

// Registers a scene builder from a static initialiser in the file that builds it.
struct SceneRegistration {
    SceneRegistration(std::initializer_list<const char*> names, SceneManager::Builder builder,
                      SceneManager::Preparer preparer = {});
};

} // namespace engine
