#pragma once
// The start-up loading scene's component: the animated label, then the menu "Splash" after a second.
#include "game/frontend/LoadingScreen.h"

namespace game {

class Loading_Start : public LoadingScreen {
public:
    Loading_Start() : LoadingScreen(1.0f, "Splash") {}
};

} // namespace game
