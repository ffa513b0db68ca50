#include "game/services/GameZop.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/Registry.h"
#include "game/services/CustomTabs.h"
#include "game/services/GoogleMobileAdsDemoScript.h"
#include "platform/Platform.h"

namespace game {

GameZop::GameZop() : str(platform::Platform::settings().gamesPortal) {}

void GameZop::GameZopClick() {
    // Only taps that opened something are counted. The failure stops here, logged: passed on, it
    // would end the game from a menu button.
    try {
        CustomTabs::LaunchURL(str);
    } catch (const platform::JavaException& e) {
        engine::Debug::logWarning(std::string("GameZop: the portal did not open: ") + e.what());
        return;
    }
    GoogleMobileAdsDemoScript::LogEvent("GameZop_Click", "in game play other game", "GameZop", 0);
}

void GameZop::SafariDone(const std::string& msg) {
    engine::Debug::log("SafariDone ::: " + msg);
    engine::AudioListener::setPause(false);
}

} // namespace game

using game::GameZop;
DT_REGISTER(GameZop, engine::Behaviour) {
    DT_FIELDS(c, str);
    DT_OPS(c, GameZopClick, SafariDone);
}
