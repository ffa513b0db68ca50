#pragma once
// The main menu "Splash": starts the menu music, logs the visit, and carries the menu's buttons (play,
// the shop, the store pages, the social pages, quit).
#include "engine/core/Component.h"

#include <string>

namespace game {

class Splash : public engine::Behaviour {
public:
    void Start() override;

    void PlayBT();
    // Into the weapon shop; the shop's own buttons lead back here or on to the loading scene.
    void ShopBT();
    void MoreGamesBT();
    void RateUsBT();
    void QuitBT();
    void FacebookLike();
    void InstagramFollow();
    void BTSound();
    bool checkPackageAppIsPresent(const std::string& package);
};

} // namespace game
