#pragma once
// The player's loadout: which of the five weapons is in hand (bare hands, knife, pistol, AK-47,
// machine gun), its icon, model and controls, and the firearms' bullets kept in step with the store.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponManager.h"

#include <string>
#include <vector>

namespace game {

class ChangeGun : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Image>> gunsImage; // one icon per weapon index
    engine::Ref<engine::Image> LockImge;
    engine::Ref<engine::Button> jump;
    std::vector<engine::Ref<engine::GameObject>> gunsObject; // entry = weapon index - 1
    std::vector<engine::Ref<engine::GameObject>> Action;
    engine::Ref<engine::GameObject> Knife;
    engine::Ref<engine::GameObject> Shoot;
    engine::Ref<engine::Text> bulletsText;
    engine::Ref<engine::CapsuleCollider> handCollider;
    engine::Ref<engine::CapsuleCollider> legCollider;
    engine::Ref<engine::CapsuleCollider> knifeCollider;
    std::vector<engine::Ref<WeaponGeneric>> weaponGeneric; // entry = weapon index - 2
    engine::Ref<WeaponManager> weaponManager;
    int currentGun = 0;
    int lastGun = 0;
    bool action = false;
    bool isUpdateAmmo = false; // the fire control is held
    static inline bool isAction = false;
    static inline engine::Ref<ChangeGun> instance;
    bool checkJoystick = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void LeftGun();
    void RightGun();
    bool nextGunCheck();
    void showGun();
    void ShowUI();
    void displayAmmo();
    void UpdateAmmoData();
    void EarnBullets(int ammo);
    void UpdateAmmo();
    void ShootDown();
    void ShootUp();
    void DisableGuns();
    void EnableGuns();
    // The walk pulse: "Walk" (or the parameter given) goes back to false half a second later.
    void StartWalk(std::string parametername);

    // Melee: one blow at a time; the parameter named by the control is true for the blow's first half
    // second and the limb's hit box is on until the blow is over.
    void PunchDown(std::string parametername);
    void KickDown(std::string parametername);
    void KnifeAttackDown(std::string parametername); // only with the knife in hand
    void Attack_No(int No);
    void StopPunch(std::string parametername);
    void StopKick(std::string parametername);
    void StopKnifeAttack(std::string parametername);
    // The walking animation of bare hands and the knife, on the edges of a joystick drag.
    void JoystickOnDrag();

private:
    WeaponGeneric* firearm() const; // the firearm of the current index, if any
    void showBullets();
    void hideModel(int index);
    engine::Routine walkPulse(std::string parametername);
    bool startBlow(engine::CapsuleCollider* volume, const std::string& parametername);
    engine::Routine blowEnd(std::string routine, std::string parametername, float heldFor,
                            engine::Ref<engine::CapsuleCollider> volume);
    void followJoystick();
};

} // namespace game
