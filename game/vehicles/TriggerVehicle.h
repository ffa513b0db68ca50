#pragma once
// The player's trigger logic: what the player reacts to on walking into a trigger volume. Dropped
// money and bullets pay out with a pop-up; an enemy's punch or kick costs life once; standing in the
// mission marker on foot offers the level's prompt, leaving it takes the prompt away.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/missions/EarnMoney.h"

namespace game {

class TriggerVehicle : public engine::Behaviour {
public:
    engine::Ref<::game::EarnMoney> earnMoney;
    engine::Ref<::game::EarnMoney> earnBullets;
    engine::AudioClipPtr audioClip;
    int ran = 0;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void EarnBullets(int Gun);
    void EarnMoney(engine::GameObject* temp);

    // On foot: the traffic manager's follow camera is the one in use, or with no traffic manager
    // holding one, the vehicle package reports no drive.
    static bool playerOnFoot();

private:
    static void popUp(::game::EarnMoney* popup, const std::string& text);
};

} // namespace game
