#pragma once
// Puts the phone services into the engine's frame: at the start of every frame the ad network
// advances on real time and its queued events reach their handlers, on the main thread.
#include "engine/core/Service.h"

namespace platform {

class PlatformFrameHook : public engine::EngineService {
public:
    void onInput() override;
};

} // namespace platform
