#pragma once
// A firearm: an instant hit ray or a launched projectile, no faster than its fire interval, spending
// bullets from its magazine model. The player's guns and the street characters' guns are the same
// component; their owners' weapon managers start its fire routine.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Ray.h"
#include "game/combat/AmmoHolder.h"

namespace game {

enum class WeaponStatus { none = 0, idle = 1, fire = 2, reload = 3 };
enum class WeaponType { projective = 0, missile = 1 };

class WeaponGeneric : public engine::Behaviour {
public:
    AmmoHolder ammo;
    WeaponType type = WeaponType::projective;
    bool isFPS = true;
    float fireRate = 0.5f;
    float ReloadTime = 0.0f;
    float spread = 0.0f;
    float damage = 1.0f;
    float distance = 0.0f; // 0 or less: unlimited
    engine::Prefab missile;
    float missileSpeed = 0.0f;
    bool createDecals = false;
    engine::Ref<engine::Transform> customEmmiter;
    WeaponStatus weaponStatus = WeaponStatus::none;
    engine::Ref<engine::Transform> emmitionTransform;
    float nextFire = 0.0f;
    engine::Ray shootingRay;
    engine::Ref<engine::Transform> target;

    void Start() override;
    void Update() override;
    // One fire attempt: shoots if the interval and the magazine allow, then waits for the end of the
    // frame and leaves the status at none. The caller starts it; several may be alive at once.
    engine::Routine Fire();
    void AddAmmo(int ammoAmount);
    // Drops the partly spent magazine and loads the next one.
    void ForcedReload();

private:
    void startPendingReload();
    void shoot();
};

} // namespace game
