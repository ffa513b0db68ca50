#pragma once
// A person in the street: wanders the pavements, and once in a fight with the player chases, shoots,
// punches and kicks; takes damage, dies as a ragdoll, drops money or bullets and is counted for the
// mission; is run over by fast vehicles.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "packages/character/ThirdPersonCharacter.h"

#include <functional>
#include <limits>
#include <vector>

namespace engine {
class AnimatorController;
class Rigidbody;
} // namespace engine

namespace game {

class WeaponManager;

class AICharacterControl : public engine::Behaviour {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<packages::ThirdPersonCharacter> character;
    engine::Ref<engine::Transform> playerRoot;
    std::vector<engine::AudioClipPtr> deathSoundClips;
    glm::vec3 minBoundsPoint{0.0f};
    glm::vec3 maxBoundsPoint{0.0f};
    float boundsSize = -std::numeric_limits<float>::infinity();
    engine::Prefab cross;
    bool lockTarget = false;
    bool temp = true;
    float life = 100.0f;
    bool isAttack = false;
    bool isAttacking = false;
    engine::Prefab bloodSplash;
    engine::Prefab GunBullets;
    engine::Prefab Money;
    engine::Ref<engine::Transform> player;
    float distance = 0.0f;
    glm::vec3 directionToTarget{0.0f};
    bool isPunch = false;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CapsuleCollider> handCollider;
    engine::Ref<engine::CapsuleCollider> legCollider;
    float targetDistance = 1.0f;
    bool isShoot = false;
    bool isPath = false;
    bool OnAttack = false;

    // Whether a vehicle that ran a person over is the one the player drives. The traffic driver that
    // keeps a vehicle's status is still to come; until it does, whoever builds the vehicles says.
    static inline std::function<bool(const engine::GameObject& vehicle)> drivenByPlayer;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

    virtual void MuckAbout();
    glm::vec3 GetRandomTargetPoint();

    // The single damage entry of a street character.
    void deadAfterBullet(int damage);
    void DisableRagdoll(bool active);

    // The targeting's calls on the chosen enemy: its marker made, moved here, and the lock handed over.
    engine::Transform* CrossInstantiate();
    void CrossVisible(engine::Transform* temp);
    void LockAsTarget(engine::GameObject* player, engine::GameObject* target);

    // Every parameter a street person's animator must have: this component's and the mover's.
    static void addParameters(engine::AnimatorController& controller);

private:
    engine::Routine ShootingPlayer();
    engine::Routine PunchandKick();

    float measure(); // the squared distance to the player, stored where the rules read it
    void facePlayer();
    void stand();
    void freeBody();
    void freeze();
    void stopShooting();
    // True when "Idle" changed.
    bool takeShootingStance();
    bool leaveShootingStance();
    void hideWeapon();
    void playDeathSound();
    void reportToTargeting();
    void drop(const engine::Prefab& pickup);
    void runOver(const engine::Collision& collision);
    WeaponManager* weaponManager() const;
    engine::Rigidbody* body() const;
    bool idle() const;
    void setIdle(bool v);
};

} // namespace game
