/*
 * Prepares the menu when it starts and answers its two buttons: one loads the "Playarea" scene,
 * the other asks the engine to quit, each after the click sound.
 */
#include "content/frontend/SplashMenu.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/frontend/BGSound.h"
#include "game/services/GoogleMobileAdsDemoScript.h"

namespace content {

void SplashMenu::Start() {
    engine::Time::setTimeScale(1.0f);
    // With no "ForSound" object, or none that carries a BGSound, the music is skipped and the rest
    // of the start still runs.
    if (engine::GameObject* sound = engine::GameObject::find("ForSound"))
        if (auto* bg = sound->getComponent<game::BGSound>()) bg->Play_BG_Sound();
    engine::AudioListener::setVolume(1.0f);
    game::GoogleMobileAdsDemoScript::LogScreen("Splash");
}

void SplashMenu::PlayBT() {
    game::playClickSound();
    engine::SceneManager::load("Playarea");
}

void SplashMenu::QuitBT() {
    game::playClickSound();
    engine::Engine::current().requestQuit();
}

} // namespace content

using content::SplashMenu;
DT_REGISTER(SplashMenu, engine::Behaviour) {
    DT_OPS(c, PlayBT, QuitBT);
}
