#pragma once
// The main menu's stand-in until the front end is made: starts the menu music, logs the visit, and
// its play button goes straight to the play scene.
#include "engine/core/Component.h"

namespace content {

class SplashMenu : public engine::Behaviour {
public:
    void Start() override;
    void PlayBT();
    void QuitBT();
};

} // namespace content
