/*
 * Steps through the weapon indices and brings the screen, the animator and the targeting into line
 * with the chosen one. LeftGun and RightGun move currentGun, nextGunCheck tests it against the
 * purchases in Prefs, and showGun applies it. The stored bullet total is split into magazines when
 * a firearm is shown and written back in each Update while fire is held. A melee blow sets action,
 * which refuses further blows until the blow's routine clears it.
 */
#include "game/combat/ChangeGun.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Saturating.h"
#include "engine/store/Prefs.h"
#include "game/combat/AddNearestEnemy.h"
#include "game/combat/CrossIndication.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/missions/MissionControl.h"
#include "packages/character/MainPlayer.h"
#include "packages/joystick/Joystick.h"
#include "packages/vehicles/PlayerFollowCamera.h"

#include <algorithm>

namespace game {

namespace {

const char* purchaseKey(int index) {
    switch (index) {
    case 2:
        return "PISTOL_PURCHASE";
    case 3:
        return "AK_47_PURCHASE";
    case 4:
        return "SINGLE_MACHINEGUN_PURCHASE";
    default:
        return nullptr;
    }
}

// Null for bare hands and the knife, which EarnBullets relies on to leave the store alone.
const char* bulletsKey(int index) {
    switch (index) {
    case 2:
        return "PISTOL_AMO";
    case 3:
        return "AK_47_AMO";
    case 4:
        return "SINGLE_MACHINEGUN_AMO";
    default:
        return nullptr;
    }
}

// The key goes to the store unchecked, so callers must pass 2 to 4, the indices for which
// purchaseKey has one.
bool owned(int index) {
    return engine::Prefs::getInt(purchaseKey(index)) != 0;
}

template <class T> void enableWidget(const engine::Ref<T>& widget, bool on) {
    if (widget) widget->setEnabled(on);
}

void setShown(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) object->setActive(on);
}

engine::Animator* playerAnimator() {
    packages::MainPlayer* player = packages::MainPlayer::instance.get();
    return player ? player->animator.get() : nullptr;
}

void setCameraRotates(bool on) {
    if (packages::PlayerFollowCamera* camera = packages::PlayerFollowCamera::instance.get())
        camera->rotate = on;
}

// Over the shoulder with a firearm in hand: the guns aim through the screen centre.
bool holdsFirearm() {
    const ChangeGun* loadout = ChangeGun::instance.get();
    return loadout && loadout->currentGun >= 2;
}
// The comma expression stores the function pointer while this unit's statics are initialised, so
// no method of ChangeGun has to hand it over.
const bool firearmHook = (packages::PlayerFollowCamera::holdsFirearm = &holdsFirearm, true);

} // namespace

void ChangeGun::Awake() {
    instance = this;
}

void ChangeGun::Start() {
    // This must come before the loop: showGun also shows the model of the current weapon, which
    // the loop then hides again.
    showGun();
    // The scene opens with empty hands until a selection or EnableGuns shows a model.
    for (auto& model : gunsObject)
        setShown(model, false);
}

void ChangeGun::Update() {
    if (isUpdateAmmo) {
        showBullets();
        UpdateAmmoData();
    }
    followJoystick();
}

// checkJoystick remembers the drag state last acted on, so each branch runs once per change and
// not on every frame of a drag.
void ChangeGun::followJoystick() {
    const bool dragging = packages::Joystick::dragging;
    if (dragging && !checkJoystick) {
        JoystickOnDrag();
        setCameraRotates(false);
        CrossIndication::target = false;
        checkJoystick = true;
    } else if (!dragging && checkJoystick) {
        JoystickOnDrag();
        setCameraRotates(true);
        checkJoystick = false;
    }
}

void ChangeGun::JoystickOnDrag() {
    if (currentGun >= 2) return;
    engine::Animator* animator = playerAnimator();
    if (packages::Joystick::dragging) {
        if (animator) animator->setBool("Walk", true);
        CrossIndication::target = false;
    } else if (animator) {
        animator->setBool("Walk", false);
    }
    // Attack_No switches the jump button off; this turns it on again, but only with bare hands or
    // the knife, as a firearm returns above.
    if (jump) jump->interactable = true;
}

void ChangeGun::PunchDown(std::string parametername) {
    // The stopper starts only for an accepted blow, so a press during a running blow does not
    // disturb its timing.
    if (startBlow(handCollider.get(), parametername)) StopPunch(std::move(parametername));
}

void ChangeGun::KickDown(std::string parametername) {
    if (startBlow(legCollider.get(), parametername)) StopKick(std::move(parametername));
}

void ChangeGun::KnifeAttackDown(std::string parametername) {
    if (currentGun != 1) return;
    if (startBlow(knifeCollider.get(), parametername)) StopKnifeAttack(std::move(parametername));
}

// Punch, kick and knife share the one action flag, so each blocks the others. It is set even when
// the volume or the animator is absent, and blowEnd is what clears it, so a caller that gets true
// must start a stopper.
bool ChangeGun::startBlow(engine::CapsuleCollider* volume, const std::string& parametername) {
    if (action) return false;
    action = true;
    if (volume) volume->setEnabled(true);
    if (engine::Animator* animator = playerAnimator()) animator->setBool(parametername, true);
    return true;
}

void ChangeGun::Attack_No(int No) {
    if (currentGun > 0) hideModel(currentGun);
    if (jump) jump->interactable = false;
    if (engine::Animator* animator = playerAnimator()) animator->setInteger("Attack", No);
}

void ChangeGun::StopPunch(std::string parametername) {
    startRoutine("StopPunch", blowEnd("StopPunch", std::move(parametername), 0.5f, handCollider));
}

void ChangeGun::StopKick(std::string parametername) {
    // A kick stays armed longer: action clears 0.5 + 1.0 = 1.5 seconds after the routine starts,
    // against 1.0 for a punch or the knife.
    startRoutine("StopKick", blowEnd("StopKick", std::move(parametername), 1.0f, legCollider));
}

void ChangeGun::StopKnifeAttack(std::string parametername) {
    startRoutine("StopKnifeAttack",
                 blowEnd("StopKnifeAttack", std::move(parametername), 0.5f, knifeCollider));
}

// The strings and the Ref are taken by value because the routine outlives the call that starts it;
// a reference to the caller's string would dangle after the first wait.
engine::Routine ChangeGun::blowEnd(std::string routine, std::string parametername, float heldFor,
                                   engine::Ref<engine::CapsuleCollider> volume) {
    co_await engine::wait(0.5f);
    if (engine::Animator* animator = playerAnimator()) animator->setBool(parametername, false);
    co_await engine::wait(heldFor);
    action = false;
    // ActionTrigger has already done this if the blow hit a person; here it covers a blow that met
    // nobody.
    if (volume) volume->setEnabled(false);
    EnableGuns(); // the blow hid the model in the hand
    // Done: no other stopper of this name may end a later blow early.
    stopRoutines(routine);
}

WeaponGeneric* ChangeGun::firearm() const {
    // Indices 0 and 1 give a negative entry and so no firearm. The subtraction saturates because
    // currentGun is a registered field, and a value near the lowest int would overflow.
    const int entry = engine::saturatingSub(currentGun, 2);
    if (entry < 0 || entry >= static_cast<int>(weaponGeneric.size())) return nullptr;
    return weaponGeneric[static_cast<std::size_t>(entry)].get();
}

void ChangeGun::showBullets() {
    WeaponGeneric* w = firearm();
    if (!w || !bulletsText) return;
    bulletsText->text =
        std::to_string(w->ammo.currentAmmoInHolder) + "/" + std::to_string(w->ammo.currentHoldersNum);
}

void ChangeGun::hideModel(int index) {
    const int entry = engine::saturatingSub(index, 1);
    if (entry >= 0 && entry < static_cast<int>(gunsObject.size()))
        setShown(gunsObject[static_cast<std::size_t>(entry)], false);
}

void ChangeGun::RightGun() {
    // The size is cast to int before the subtraction; with no icons the unsigned size less 1 would
    // wrap round to a huge number.
    const int top = std::max(0, static_cast<int>(gunsImage.size()) - 1);
    currentGun = std::min(engine::saturatingAdd(currentGun, 1), top);
    // A refused step right has already been undone by nextGunCheck: from 2, with 3 not owned, the
    // index goes to 3 and back to 2, and nothing is redrawn.
    if (nextGunCheck()) showGun();
}

void ChangeGun::LeftGun() {
    // The loop below ends at index 1 at the latest, which needs no purchase: from 4, with 3 and 2
    // not owned, the index goes 3, 2, 1.
    currentGun = std::max(engine::saturatingSub(currentGun, 1), 0);
    // A refused left step goes on down to the nearest owned weapon, so the index never points at a
    // weapon that showGun has not applied.
    while (!nextGunCheck())
        currentGun = std::max(currentGun, 0);
    showGun();
}

// More than a test: a refusal lowers currentGun by one, and an accepted firearm sets the tag that
// AddNearestEnemy gathers by. Other indices are accepted and leave the tag as it is.
bool ChangeGun::nextGunCheck() {
    if (currentGun == 2 || currentGun == 3) {
        if (!owned(currentGun)) {
            currentGun -= 1;
            return false;
        }
        AddNearestEnemy::nearestEnemy = "Human";
        return true;
    }
    if (currentGun == 4) {
        if (!owned(4)) {
            currentGun -= 1;
            return false;
        }
        if (engine::Prefs::getInt("Level") == 13 && missionControl::onMission()) {
            // In mission 13 the machine gun hunts vehicles: forget the people gathered so far.
            if (engine::GameObject* player = engine::GameObject::findWithTag("Player"))
                if (auto* nearest = player->getComponent<GetNearestEnemy>()) {
                    // Once the tag is "Vehicle", a person leaving the trigger volume no longer
                    // matches it and would not be taken off the lists by AddNearestEnemy, so they
                    // are emptied here.
                    nearest->enemies.clear();
                    nearest->inViewEnemies.clear();
                }
            AddNearestEnemy::nearestEnemy = "Vehicle";
            return true;
        }
        AddNearestEnemy::nearestEnemy = "Human";
        return true;
    }
    return true;
}

void ChangeGun::showGun() {
    // The weapon manager counts firearms from 0, so index 2 becomes 0. For bare hands and the
    // knife it keeps its last value.
    if (currentGun >= 2 && weaponManager) weaponManager->activeWeapon = currentGun - 2;

    // Everything goes off before one icon and one model go on, so the result does not depend on
    // which weapon was shown before.
    for (auto& icon : gunsImage)
        enableWidget(icon, false);
    for (auto& model : gunsObject)
        setShown(model, false);
    if (currentGun >= 0 && currentGun < static_cast<int>(gunsImage.size()))
        enableWidget(gunsImage[static_cast<std::size_t>(currentGun)], true);
    if (currentGun > 0 && currentGun - 1 < static_cast<int>(gunsObject.size()))
        setShown(gunsObject[static_cast<std::size_t>(currentGun - 1)], true);

    if (engine::Animator* animator = playerAnimator()) {
        animator->setFloat("Weapon", static_cast<float>(currentGun));
        animator->setInteger("Guntype", currentGun);
        // The comparison needs the previous index, so lastGun may only be updated after this
        // block. Redrawing the same weapon starts no walk pulse.
        if (!animator->getCurrentStateInfo(0).isName("Grounded") && currentGun != lastGun) {
            animator->setBool("Walk", true);
            StartWalk("Walk");
        }
        // Layers 1 and 2 act fully for the pistol and the AK-47 and not at all otherwise; the
        // counts are tested because a controller may have fewer layers.
        const float weight = (currentGun == 0 || currentGun == 1 || currentGun == 4) ? 0.0f : 1.0f;
        if (animator->layerCount() > 2) animator->setLayerWeight(2, weight);
        if (animator->layerCount() > 1) animator->setLayerWeight(1, weight);
    }
    lastGun = currentGun;
    ShowUI();
}

// Sorts the controls into three exclusive groups. The lock image of a firearm is left to
// displayAmmo, which looks up whether the weapon is owned.
void ChangeGun::ShowUI() {
    const bool bare = currentGun == 0;
    const bool knife = currentGun == 1;
    const bool firearm = currentGun >= 2;
    for (auto& control : Action)
        setShown(control, bare);
    setShown(Knife, knife);
    setShown(Shoot, firearm);
    enableWidget(bulletsText, firearm);
    if (firearm)
        displayAmmo();
    else
        enableWidget(LockImge, false);
}

void ChangeGun::displayAmmo() {
    if (currentGun >= 2 && currentGun <= 4) {
        if (!owned(currentGun)) {
            enableWidget(LockImge, true);
            hideModel(currentGun);
        } else {
            enableWidget(LockImge, false);
            if (WeaponGeneric* w = firearm()) {
                const int bullets = engine::Prefs::getInt(bulletsKey(currentGun));
                const int size = w->ammo.maxInHolder;
                // A size of 0 would divide by zero, and a stored total of 0 leaves the weapon's
                // own counts untouched.
                if (size > 0 && bullets != 0) {
                    const int q = bullets / size;
                    const int r = bullets % size;
                    // With magazines of 30, a total of 65 becomes 3 magazines with 5 in the
                    // current one. A total of 60 divides evenly and becomes 2 with 30 in the
                    // current one, not 3 with an empty one.
                    if (r != 0) {
                        w->ammo.currentHoldersNum = q + 1;
                        w->ammo.currentAmmoInHolder = r;
                    } else {
                        w->ammo.currentHoldersNum = q;
                        w->ammo.currentAmmoInHolder = size;
                    }
                }
            }
        }
    }
    if (currentGun >= 2) showBullets();
}

void ChangeGun::UpdateAmmoData() {
    if (currentGun < 2 || currentGun > 4) return;
    WeaponGeneric* w = firearm();
    if (currentGun == 2) {
        // totalBullets reverses the split made in displayAmmo: 5 in the current magazine and 3
        // magazines of 30 give 5 + 30 * 2 = 65.
        if (owned(2) && w) engine::Prefs::setInt(bulletsKey(2), w->ammo.totalBullets());
        return;
    }
    if (owned(currentGun)) {
        enableWidget(LockImge, false);
        if (w) engine::Prefs::setInt(bulletsKey(currentGun), w->ammo.totalBullets());
    } else {
        enableWidget(LockImge, true);
        hideModel(currentGun);
    }
}

void ChangeGun::EarnBullets(int ammo) {
    // The new total must be stored before displayAmmo runs, because that reads it back and deals
    // it out into magazines for an owned weapon.
    if (const char* key = bulletsKey(currentGun))
        engine::Prefs::setInt(key, engine::saturatingAdd(engine::Prefs::getInt(key), ammo));
    displayAmmo();
}

// Changes no count: it only raises the weapon manager's isTarget flag.
void ChangeGun::UpdateAmmo() {
    if (weaponManager) weaponManager->isTarget = true;
}

// Fires nothing itself; it lets Update refresh the counter and the store until ShootUp.
void ChangeGun::ShootDown() {
    isUpdateAmmo = true;
}

void ChangeGun::ShootUp() {
    isUpdateAmmo = false;
}

void ChangeGun::DisableGuns() {
    for (auto& model : gunsObject)
        setShown(model, false);
}

// Does nothing for bare hands, so blowEnd can call it after a blow with whatever is selected.
void ChangeGun::EnableGuns() {
    if (currentGun > 0 && currentGun - 1 < static_cast<int>(gunsObject.size()))
        setShown(gunsObject[static_cast<std::size_t>(currentGun - 1)], true);
}

void ChangeGun::StartWalk(std::string parametername) {
    startRoutine("StartWalk", walkPulse(std::move(parametername)));
}

engine::Routine ChangeGun::walkPulse(std::string parametername) {
    co_await engine::wait(0.5f);
    if (engine::Animator* animator = playerAnimator()) animator->setBool(parametername, false);
    // Stopping by name also drops any other pulse still waiting, so it cannot clear the parameter
    // again later.
    stopRoutines("StartWalk");
}

} // namespace game

using game::ChangeGun;
DT_REGISTER(ChangeGun, engine::Behaviour) {
    DT_FIELDS(c, gunsImage, LockImge, jump, gunsObject, Action, Knife, Shoot, bulletsText, handCollider,
              legCollider, knifeCollider, weaponGeneric, weaponManager, currentGun, lastGun, action,
              isUpdateAmmo, checkJoystick);
    DT_STATICS(c, isAction, instance);
    DT_OPS(c, LeftGun, RightGun, nextGunCheck, showGun, ShowUI, displayAmmo, UpdateAmmoData, EarnBullets,
           UpdateAmmo, ShootDown, ShootUp, DisableGuns, EnableGuns, StartWalk, PunchDown, KickDown,
           KnifeAttackDown, Attack_No, StopPunch, StopKick, StopKnifeAttack, JoystickOnDrag);
}
