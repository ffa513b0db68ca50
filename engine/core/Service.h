#pragma once
// An engine service (physics, navigation, audio, input, rendering, ...) hooks into the frame at the
// steps the frame order gives it. Services are owned by the engine and outlive every scene.
#include <string>

namespace engine {

class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void onInput() {}          // step 1
    virtual void onFixedStep(float) {} // step 2, after FixedUpdate: simulate and report contacts
    virtual void onVisibility() {}     // step 6
    virtual void onRender() {}         // step 7, before the overlay
    virtual void onGUIBegin() {}       // step 7, around the OnGUI pass
    virtual void onGUIEnd() {}
    virtual void onSceneUnloading() {} // a load is about to replace the scene
    virtual void onSceneLoaded(const std::string&) {}
    virtual void onQuit() {}
};

} // namespace engine
