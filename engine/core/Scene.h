#pragma once
// Scenes are registered by name with a builder. Loading replaces every object except those kept with
// dontDestroyOnLoad; it takes effect at the end of the frame, or, in the background, once the builder's
// steps have run one frame at a time while the old scene goes on.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AsyncLoad {
    bool isDone = false;
    float progress = 0.0f;
    // Builder steps run so far, of how many (known once the preparation is over).
    int stepsDone = 0;
    int stepCount = 0;
    // Frames spent waiting for the scene's preparation on its worker thread.
    int framesPreparing = 0;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    // A builder cut into steps, each a piece of main-thread work short enough for one frame. The steps
    // are made afresh for every load and may share what the first ones make through their captures.
    using Steps = std::vector<Builder>;
    using StepsBuilder = std::function<Steps()>;
    struct InSteps {
        StepsBuilder steps;
    };
    // Registers a builder; several names may share one.
    static void registerScene(std::string name, Builder builder);
    static void registerScene(std::string name, InSteps builder);
    static bool exists(std::string_view name);
    static std::vector<std::string> names();

    // Replaces the scene at the end of this frame.
    static void load(std::string_view name);
    // Builds the scene in the background and switches to it when it is built: its preparation runs on
    // a worker thread, then its steps run one per frame at the end of the frame (the first at the end
    // of this one), and the switch comes at the end of the frame after the last step. Until then the
    // new scene's objects exist but sleep (no Awake, no Start, nothing drawn or simulated). The handle
    // reports the progress; a later load of any kind drops what was built.
    static std::shared_ptr<AsyncLoad> loadAsync(std::string_view name);
    static const std::string& activeSceneName();

    // Runs the builder of `name` inside a build scope (the engine calls this when a load takes effect).
    static void build(const std::string& name);
    // The steps of `name`'s builder (one for a builder registered whole), once its preparation is over;
    // empty for an unknown scene.
    static Steps steps(const std::string& name);
    // Whether no preparation is under way on a worker thread, `name`'s or another's (a background load
    // of `name` waits until so).
    static bool preparationReady(std::string_view name);

    // Work a scene's builder needs that touches no object, engine or device (its geometry, made once per
    // process): `prepare` starts it on a worker thread, so that a game opening on that scene does it
    // while its window opens. A builder that needs the result before it is ready waits for it, and the
    // building of the scene waits for it to end. A scene without such work prepares nothing.
    using Preparer = std::function<void()>;
    static void registerPreparer(std::string name, Preparer preparer);
    static void prepare(std::string_view name);
    // Waits for a preparation under way (before the process ends: a worker must not outlive what it
    // fills).
    static void waitForPreparation();
};

// Registers a scene builder from a static initialiser in the file that builds it.
struct SceneRegistration {
    SceneRegistration(std::initializer_list<const char*> names, SceneManager::Builder builder,
                      SceneManager::Preparer preparer = {});
    SceneRegistration(std::initializer_list<const char*> names, SceneManager::InSteps steps,
                      SceneManager::Preparer preparer = {});
};

} // namespace engine
