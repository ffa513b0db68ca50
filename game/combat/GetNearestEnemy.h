#pragma once
// The player's choice of target: the enemies nearby, those of them the camera sees, the nearest of
// those with its marker over it, and the lock that turns the player to it and gives the gun its target.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/combat/WeaponManager.h"

#include <vector>

namespace game {

class GetNearestEnemy : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> enemies;       // inside the trigger volume, by entry
    std::vector<engine::Ref<engine::Transform>> inViewEnemies; // those of them `cam` sees
    engine::Ref<engine::Transform> nearestEnemy;
    engine::Ref<engine::Transform> cross; // the marker placed now
    engine::Ref<engine::Camera> cam;
    float distance = 0.0f; // squared, to the chosen enemy
    engine::Ref<WeaponManager> weaponManager;

    void Awake() override;
    void Update() override;

    // The fire control: lock (true) or let go (false) of the chosen enemy.
    void ShootDown(bool temp);
    // A street person that dies leaves the lists and loses its marker; the lock goes half a second later.
    void checkDeadEnemy(engine::Transform* enemy);
    void ChangeCrossBool();
    void CheckEnemyExistinCamera(std::vector<engine::Ref<engine::Transform>>& list);
    engine::Transform* GetClosestEnemy(const std::vector<engine::Ref<engine::Transform>>& list);

private:
    void placeMarker();
    void dropMarker();
    void holdLock();
};

} // namespace game
