#pragma once
// The loading scene's component: the animated label, then the play scene after one and a half seconds.
#include "game/frontend/LoadingScreen.h"

namespace game {

class Loading : public LoadingScreen {
public:
    Loading() : LoadingScreen(1.5f, "Playarea") {}
};

} // namespace game
