#pragma once
// The web-games portal button: opens the portal in a browser tab over the game and records the tap.
#include "engine/core/Component.h"

#include <string>

namespace game {

class GameZop : public engine::Behaviour {
public:
    std::string str; // the portal's start page, from the build's settings

    GameZop();
    void GameZopClick();
    // Sent by name from a platform plug-in when an in-app browser view is dismissed.
    void SafariDone(const std::string& msg);
};

} // namespace game
