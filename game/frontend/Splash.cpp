/*
 * Runs the main menu: Start resets the global time scale and listener volume and starts the music,
 * and each button method then answers one tap. Scene changes go through SceneManager, web pages
 * through the platform's URL opener with addresses taken from its settings, and the social buttons
 * through SocialLinks. Sound is reached by looking up "ForSound" by name, so the menu also works
 * silently without it.
 */
#include "game/frontend/Splash.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/frontend/BGSound.h"
#include "game/services/GoogleMobileAdsDemoScript.h"
#include "game/services/SocialLinks.h"
#include "platform/Platform.h"

namespace game {

void Splash::Start() {
    engine::Time::setTimeScale(1.0f);
    if (engine::GameObject* sound = engine::GameObject::find("ForSound"))
        if (auto* bg = sound->getComponent<BGSound>()) bg->Play_BG_Sound();
    engine::AudioListener::setVolume(1.0f);
    GoogleMobileAdsDemoScript::LogScreen("Splash");
}

// The click can ring on through the scene change because BGSound keeps its object alive across
// loads. "Loading" is only a stop on the way: its component goes on to load "Playarea".
void Splash::PlayBT() {
    BTSound();
    engine::SceneManager::load("Loading");
}

void Splash::ShopBT() {
    BTSound();
    // The shop is a scene of its own; a build without it says so instead of leaving the tap unanswered.
    if (!engine::SceneManager::exists("WeaponStore")) {
        engine::Debug::logWarning("Splash: the shop scene 'WeaponStore' is not in this build.");
        return;
    }
    engine::SceneManager::load("WeaponStore");
}

void Splash::MoreGamesBT() {
    BTSound();
    platform::Platform::urls().open(platform::Platform::settings().publisherPage);
}

void Splash::RateUsBT() {
    BTSound();
    platform::Platform::urls().open(platform::Platform::settings().storePage);
}

void Splash::QuitBT() {
    BTSound();
    engine::Engine::current().requestQuit();
}

// Unlike the other buttons, the two social ones play no click here.
void Splash::FacebookLike() {
    SocialLinks::FacebookLike();
}

void Splash::InstagramFollow() {
    SocialLinks::InstagramFollow();
}

void Splash::BTSound() {
    if (engine::GameObject* sound = engine::GameObject::find("ForSound"))
        if (auto* bg = sound->getComponent<BGSound>()) bg->BT_Sound_Effect();
}

bool Splash::checkPackageAppIsPresent(const std::string& package) {
    return SocialLinks::checkPackageAppIsPresent(package);
}

} // namespace game

using game::Splash;
DT_REGISTER(Splash, engine::Behaviour) {
    DT_OPS(c, PlayBT, ShopBT, MoreGamesBT, RateUsBT, QuitBT, FacebookLike, InstagramFollow, BTSound);
}
