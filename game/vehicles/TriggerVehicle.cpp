/*
 * Turns the player's trigger contacts into game effects, telling them apart by tag or object name.
 * Entering handles single events such as pickups, blows and the friend; staying at a door keeps
 * the get-in button shown and may copy the vehicle's status into the manager, and leaving undoes
 * both. Earned money is stored in Prefs and bullets go to ChangeGun, while UIManager keeps
 * separate mission totals for both.
 */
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
#include "game/frontend/Fading.h"
#include "game/missions/MissionControl.h"
#include "game/missions/UIManager.h"
#include "game/services/GoogleMobileAdsDemoScript.h"
#include "game/vehicles/VehicleType.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleEntry.h"
#include "packages/vehicles/VehicleManager.h"
#include "packages/vehicles/VehicleParts.h"

#include <string>

namespace game {

bool TriggerVehicle::playerOnFoot() {
    auto& traffic = packages::TrafficManager::manager;
    // Where a follow camera exists, it must be enabled and the driving flag clear as well; without
    // one the flag alone decides.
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
        // Without a ChangeGun the gun counts as 0, which has no range of its own, so the pickup
        // pays the amount kept in `ran`.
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
    } else if (o.name() == "AK47_Gun(Clone)") {
        engine::Prefs::setInt("AK_47_PURCHASE", 1);
        GoogleMobileAdsDemoScript::LogEvent("Unlock_Gun", "AK47", "Unlock_Gun", 1);
        engine::destroy(&o);
    } else if (o.name() == "Machine_Gun(Clone)") {
        engine::Prefs::setInt("SINGLE_MACHINEGUN_PURCHASE", 1);
        GoogleMobileAdsDemoScript::LogEvent("Unlock_Gun", "Machine_Gun", "Unlock_Gun", 1);
        engine::destroy(&o);
    } else if (o.name() == "Friend") {
        if (UIManager* ui = UIManager::instance.get())
            if (auto* fade = ui->gameObject().getComponent<Fading>()) fade->levelUp();
        // The routine waits a second first, so the player is moved only some time after `levelUp`
        // was called.
        startRoutine("ReachFreind", ReachFreind(&o));
    }
}

void TriggerVehicle::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject().compareTag("HandleTrigger")) return;
    auto& vm = packages::VehicleManager::manager;
    // This runs repeatedly while the player stands at the door, so the button is switched on only
    // when it is off.
    if (vm && vm->getInVehicle && !vm->getInVehicle->activeSelf()) vm->getInVehicle->setActive(true);
    // Comes before the manager test, so the entry check also runs when there is no vehicle
    // manager.
    if (auto* entry = gameObject().getComponentInParent<packages::VehicleEntry>()) entry->entryCheck(other);
    if (!vm) return;
    UIManager* ui = UIManager::instance.get();
    const int level = ui ? ui->currentLevel : 0;
    engine::GameObject& door = other.gameObject();
    const bool car = door.getComponentInParent<packages::CarController>() != nullptr;
    const bool bike = door.getComponentInParent<packages::BikeController>() != nullptr;
    // Only these missions take the status from the vehicle. In levels 4, 9 and 14 the get-in rules
    // see what the manager already holds, such as the EmptyOff set on leaving a door. Level 3 also
    // needs a VehicleType on the door object itself.
    const bool copies = (level == 3 && car && door.getComponent<VehicleType>()) || (level == 5 && bike) ||
                        (level == 10 && car) || (level == 11 && bike);
    if (!copies) return;
    // The traffic driver keeps the status; a parked vehicle without one keeps its own.
    for (engine::Transform* t = &door.transform(); t; t = t->parent()) {
        engine::GameObject& o = t->gameObject();
        // The walk goes from the door upwards and stops at the first object that matches, so the
        // nearest one gives the status. If none matches up to the root, the status stays as it
        // was.
        if (packages::VehicleParts::trafficDriver(o) || o.getComponent<packages::VehicleParts>()) {
            vm->status = packages::VehicleParts::statusOf(o);
            break;
        }
    }
}

void TriggerVehicle::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.compareTag("HandleTrigger")) {
        if (auto& vm = packages::VehicleManager::manager) {
            if (vm->getInVehicle) vm->getInVehicle->setActive(false);
            // Clears a status copied at this door. Otherwise an AI status would remain after
            // walking away and still satisfy the get-in rules of levels 3, 5 and 10.
            vm->status = packages::VehicleStatus::EmptyOff;
        }
    } else if (o.name() == "Mission") {
        missionControl::ShowMessage(false);
    }
}

engine::Routine TriggerVehicle::ReachFreind(engine::Ref<engine::GameObject> other) {
    co_await engine::wait(1.0f);
    transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform().setPosition(kFriendMeetingPoint);
    if (UIManager* ui = UIManager::instance.get()) {
        // The old content goes before the slot is refilled, since the slot holds the only
        // reference used here. Without a level 7 car the slot is left empty.
        if (ui->level_Checkpoint) engine::destroy(ui->level_Checkpoint.get());
        ui->level_Checkpoint = ui->level_7_car ? engine::instantiate(ui->level_7_car) : nullptr;
        if (ui->messageText) ui->messageText->text = kFriendMessage;
    }
    // The friend may have been destroyed during the wait, so the reference is tested again.
    if (other) engine::destroy(other.get());
}

// Shows `text` on the pop-up's label, starts its animation and has its `Earn` called by name after
// a delay of 0.6. Without a pop-up nothing is shown, but the callers still pay out.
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
    // Guns other than 2, 3 and 4 repeat the last amount, which starts at 0. If gun 4 rolled 30, a
    // following pickup with gun 1 pays 30 again.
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
    // The target is tested here, so completion is asked for only from 200 on: 180 earned plus 25
    // shows "205/200" and calls `CompletedOrNot`.
    if (ui && ui->currentLevel == 18) {
        ui->totalBulletsEarned += amount;
        if (ui->targetText) ui->targetText->text = std::to_string(ui->totalBulletsEarned) + "/200";
        if (ui->totalBulletsEarned >= 200) ui->CompletedOrNot();
    }
}

// Also called by the vehicle hooks for money the player's car drives into. A null `temp` still
// pays; there is just no object to remove.
void TriggerVehicle::EarnMoney(engine::GameObject* temp) {
    const int amount = engine::Random::range(15, 29);
    popUp(earnMoney.get(), "$ " + std::to_string(amount));
    // The balance is read from Prefs for each pickup rather than cached, so changes made elsewhere
    // are kept: 100 stored and 20 earned gives 120.
    const int total = engine::Prefs::getInt("Total_Money") + amount;
    engine::Prefs::setInt("Total_Money", total);
    UIManager* ui = UIManager::instance.get();
    if (ui && ui->rewardText) ui->rewardText->text = "$ " + std::to_string(total);
    if (temp) engine::destroy(temp);
    // These levels count mission earnings apart from the stored balance. Every pickup calls
    // `CompletedOrNot`, because no target is tested here, unlike for the bullets.
    if (ui && (ui->currentLevel == 8 || ui->currentLevel == 10 || ui->currentLevel == 14)) {
        ui->totalMoneyEarned += amount;
        ui->CompletedOrNot();
    }
}

} // namespace game

using game::TriggerVehicle;
DT_REGISTER(TriggerVehicle, engine::Behaviour) {
    DT_FIELDS(c, earnMoney, earnBullets);
    // Exposed as the clip's name, or as empty text when no clip is set.
    c.property("audioClip",
               [](TriggerVehicle& t) { return t.audioClip ? t.audioClip->name() : std::string(); });
    DT_FIELDS(c, ran);
    DT_OPS(c, EarnBullets, EarnMoney);
}
