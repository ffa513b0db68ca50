#include "game/vehicles/TriggerVehicle.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/combat/ChangeGun.h"
#include "game/missions/MissionControl.h"
#include "game/missions/UIManager.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleManager.h"

#include <string>

namespace game {

bool TriggerVehicle::playerOnFoot() {
    auto& traffic = packages::TrafficManager::manager;
    if (traffic && traffic->playerCamera)
        return traffic->playerCamera->enabled() && !packages::VehicleManager::driving;
    return !packages::VehicleManager::driving;
}

void TriggerVehicle::Start() {
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->clip = audioClip;
}

void TriggerVehicle::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.compareTag("GunBullets")) {
        EarnBullets(ChangeGun::instance ? ChangeGun::instance->currentGun : 0);
        engine::destroy(&o);
    } else if (o.compareTag("Money")) {
        EarnMoney(&o);
    } else if (o.compareTag("HandEnemy") || o.compareTag("LegEnemy")) {
        // One blow hits once: the box stays off until the next punch or kick arms it.
        if (auto* box = o.getComponent<engine::CapsuleCollider>()) {
            box->setEnabled(false);
            box->setIsTrigger(false);
        }
        if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
        missionControl::LifeLoss(10.0f);
    } else if (o.name() == "Mission") {
        if (playerOnFoot()) missionControl::ShowMessage(true);
    }
}

void TriggerVehicle::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().name() != "Mission") return;
    missionControl::ShowMessage(false);
}

void TriggerVehicle::popUp(::game::EarnMoney* popup, const std::string& text) {
    if (!popup) return;
    if (auto* label = popup->gameObject().getComponent<engine::Text>()) {
        label->setEnabled(true);
        label->text = text;
    }
    if (popup->animation) popup->animation->crossFade("earn");
    popup->invoke("Earn", 0.6f);
}

void TriggerVehicle::EarnBullets(int Gun) {
    int amount = ran;
    if (Gun == 4)
        amount = engine::Random::range(25, 34);
    else if (Gun == 3)
        amount = engine::Random::range(15, 24);
    else if (Gun == 2)
        amount = engine::Random::range(5, 9);
    ran = amount;
    popUp(earnBullets.get(), "Earn " + std::to_string(amount) + " Bullets");
    if (ChangeGun::instance) ChangeGun::instance->EarnBullets(amount);
    UIManager* ui = UIManager::instance.get();
    if (ui && ui->currentLevel == 18) {
        ui->totalBulletsEarned += amount;
        if (ui->targetText) ui->targetText->text = std::to_string(ui->totalBulletsEarned) + "/200";
        if (ui->totalBulletsEarned >= 200) ui->CompletedOrNot();
    }
}

void TriggerVehicle::EarnMoney(engine::GameObject* temp) {
    const int amount = engine::Random::range(15, 29);
    popUp(earnMoney.get(), "$ " + std::to_string(amount));
    const int total = engine::Prefs::getInt("Total_Money") + amount;
    engine::Prefs::setInt("Total_Money", total);
    UIManager* ui = UIManager::instance.get();
    if (ui && ui->rewardText) ui->rewardText->text = "$ " + std::to_string(total);
    if (temp) engine::destroy(temp);
    if (ui && (ui->currentLevel == 8 || ui->currentLevel == 10 || ui->currentLevel == 14)) {
        ui->totalMoneyEarned += amount;
        ui->CompletedOrNot();
    }
}

} // namespace game

using game::TriggerVehicle;
DT_REGISTER(TriggerVehicle, engine::Behaviour) {
    DT_FIELDS(c, earnMoney, earnBullets);
    c.property("audioClip",
               [](TriggerVehicle& t) { return t.audioClip ? t.audioClip->name() : std::string(); });
    DT_FIELDS(c, ran);
    DT_OPS(c, EarnBullets, EarnMoney);
}
