/*
 * Drives one non-player character from wandering to death. Update lets a peaceful one roam the
 * navigation mesh; once `isAttacking` is set it measures the player's distance and runs one of
 * four fights: path, shoot, stand or fists. Timed shots and blows run in routines that are started
 * and stopped as the player crosses `targetDistance`, with the animator's "Idle" flag recording
 * the shooting stance. Bullets come in through deadAfterBullet, which can also provoke the
 * character, and vehicles through OnCollisionEnter. Both deaths switch to the ragdoll, report to
 * the targeting and mission code, and destroy the component well before the object.
 */
#include "game/characters/AICharacterControl.h"

#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Prefs.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/CrossIndication.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/combat/MarkerPlacement.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponManager.h"
#include "game/missions/UIManager.h"
#include "packages/character/Ragdoll.h"
#include "packages/waypoints/WaypointMover.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {
namespace {

// Both names are compared whole, the space before "(Clone)" included, so renaming a character
// changes whether it shoots back, hides its weapon and counts towards a level.
constexpr std::string_view kPolice = "Police (Clone)";
constexpr std::string_view kTerrorist = "Terrorist";
constexpr int kPavementMask = 1 << engine::NavArea::Walkable;

// The mesh's bounding box, worked out once per built mesh: every person asks on its first wander, and
// a city's triangulation is far too big to walk once per person.
struct MeshBox {
    // `key` and `tiles` together identify the build the box was measured from; a change in either
    // makes computeBox measure again.
    std::uint64_t key = 0;
    int tiles = -1;
    bool built = false;
    glm::vec3 min{0.0f}, max{0.0f};
};
MeshBox& meshBox() {
    static MeshBox box;
    return box;
}

void computeBox(engine::NavMesh& nav, glm::vec3& min, glm::vec3& max) {
    const float inf = std::numeric_limits<float>::infinity();
    const auto& build = nav.lastBuild();
    MeshBox& cached = meshBox();
    // A build whose key is 0 is measured on every call, even when the stored box has the same key.
    if (cached.built && cached.key == build.key && cached.tiles == build.tiles && build.key != 0) {
        min = cached.min;
        max = cached.max;
        return;
    }
    // The corners start inside out, so the first vertex replaces both of them.
    min = glm::vec3(inf);
    max = glm::vec3(-inf);
    for (const glm::vec3& v : nav.triangulation().vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    cached = {build.key, build.tiles, true, min, max};
}

// Climbs to the topmost ancestor, so runOver can read a tag kept on the vehicle's root when the
// collision names one of its parts. An object without a parent is its own root.
engine::GameObject* rootOf(engine::GameObject& o) {
    engine::Transform* t = &o.transform();
    while (t->parent())
        t = t->parent();
    return &t->gameObject();
}

} // namespace

void AICharacterControl::addParameters(engine::AnimatorController& controller) {
    packages::ThirdPersonCharacter::addParameters(controller);
    // "Action" is 0 while chasing, 1 between blows, 2 for the hand and 3 for the leg. "Idle" is
    // also read back as state, so it must exist for the shooting stance to work.
    controller.addBool("Idle").addInteger("Action").addBool("Attack");
}

void AICharacterControl::Start() {
    // References already set are kept and only empty ones are looked up. The player is different:
    // a tagged object, when found, replaces whatever was set.
    if (!agent) agent = gameObject().getComponentInChildren<engine::NavMeshAgent>(true);
    if (!character) character = gameObject().getComponent<packages::ThirdPersonCharacter>();
    if (engine::GameObject* p = engine::GameObject::findWithTag("Player")) player = &p->transform();
    if (!animator) animator = gameObject().getComponent<engine::Animator>();
    if (engine::NavMeshAgent* a = agent.get()) {
        // The agent moves the object but does not turn it, so it does not compete with facePlayer
        // over the rotation.
        a->setUpdateRotation(false);
        a->setUpdatePosition(true);
    }
    // Covers characters that are hostile from the start and use a gun. One provoked later gets its
    // weapon's target in deadAfterBullet.
    if (isAttacking && (isShoot || isPath || OnAttack))
        if (auto* weapon = gameObject().getComponentInChildren<WeaponGeneric>(true)) weapon->target = player;
}

WeaponManager* AICharacterControl::weaponManager() const {
    return gameObject().getComponentInChildren<WeaponManager>(true);
}

engine::Rigidbody* AICharacterControl::body() const {
    return gameObject().getComponent<engine::Rigidbody>();
}

bool AICharacterControl::idle() const {
    return animator && animator->getBool("Idle");
}

void AICharacterControl::setIdle(bool v) {
    if (animator) animator->setBool("Idle", v);
}

// The result is the squared distance, so each `targetDistance` it is compared with is squared too:
// 80 means about 8.9 units. Without a player it is 0, which counts as within range.
float AICharacterControl::measure() {
    const glm::vec3 to = player ? player->position() - transform().position() : glm::vec3(0.0f);
    const float d = glm::dot(to, to);
    distance = d;
    directionToTarget = to;
    if (CrossIndication::target) CrossIndication::distance = d;
    return d;
}

void AICharacterControl::facePlayer() {
    if (!player) return;
    glm::vec3 at = player->position();
    // Upright: the body turns about its own vertical axis only.
    at.y = transform().position().y;
    // With the player straight above or below, the levelled point falls on the character itself
    // and gives no direction to look in.
    if (glm::length(at - transform().position()) > 1e-4f) transform().lookAt(at);
}

void AICharacterControl::stand() {
    if (auto* b = body()) b->setIsKinematic(true);
}

void AICharacterControl::freeBody() {
    if (auto* b = body()) b->setIsKinematic(false);
}

// Clearing the flag alone is not enough: ShootingPlayer may still be in its opening wait and would
// raise the flag again afterwards.
void AICharacterControl::stopShooting() {
    if (auto* wm = weaponManager()) wm->isShoot = false;
    stopRoutines("ShootingPlayer");
}

// Standing to shoot starts when "Idle" turns true, and ends, with the shots, when it turns false.
bool AICharacterControl::takeShootingStance() {
    // True is returned only by the call that changes the stance, which lets Update pause the
    // waypoint path once instead of every frame.
    if (idle()) return false;
    stand();
    setIdle(true);
    startRoutine("ShootingPlayer", ShootingPlayer());
    return true;
}

// The counterpart of takeShootingStance: true only on the change, so the path resumes once. The
// body is freed before the caller moves on.
bool AICharacterControl::leaveShootingStance() {
    if (!idle()) return false;
    freeBody();
    setIdle(false);
    stopShooting();
    return true;
}

void AICharacterControl::Update() {
    // The modes are tested in order, so `isPath` wins over `isShoot`, and `isShoot` over
    // `OnAttack`. Setting `isShoot` on an `OnAttack` character therefore turns it from standing
    // its ground to chasing.
    if (isAttacking) {
        const float d = measure();
        if (isPath) {
            auto* path = gameObject().getComponent<packages::WaypointMover>();
            if (d > targetDistance) {
                if (animator) animator->setFloat("Forward", 0.4f);
                if (leaveShootingStance() && path) path->resume();
                return;
            }
            if (takeShootingStance() && path) path->pause(0.0f);
            if (animator) animator->setFloat("Forward", 0.0f);
            facePlayer();
        } else if (isShoot) {
            if (d > targetDistance) {
                if (character) character->RuntoPlayer({1.0f, 0.0f, 0.0f}, false, false);
                facePlayer();
                leaveShootingStance();
            } else {
                takeShootingStance();
                if (character) character->Move(glm::vec3(0.0f), false, false);
                facePlayer();
            }
        } else if (OnAttack) {
            // This mode does not chase: out of range the character keeps turning towards the
            // player but gets no movement.
            if (d > targetDistance) {
                facePlayer();
                leaveShootingStance();
            } else {
                takeShootingStance();
                facePlayer();
            }
        } else {
            if (d > targetDistance) {
                if (character) character->RuntoPlayer({1.0f, 0.0f, 0.0f}, false, false);
                facePlayer();
                // `isPunch` true means the blows are not running, so this block runs once on
                // leaving range and the one below once on entering it.
                if (!isPunch) {
                    // The two limits keep the fight from flickering at the edge. Blows start at 1
                    // unit and stop beyond about 1.41, the root of 2. At 1.2 units the square is
                    // 1.44: a chaser keeps coming, a fighter keeps hitting.
                    targetDistance = 1.0f;
                    freeBody();
                    if (animator) animator->setInteger("Action", 0);
                    stopRoutines("PunchandKick");
                    isPunch = true;
                }
            } else {
                if (isPunch) {
                    targetDistance = 2.0f;
                    stand();
                    if (animator) animator->setInteger("Action", 1);
                    startRoutine("PunchandKick", PunchandKick());
                    isPunch = false;
                }
                if (character) character->Move(glm::vec3(0.0f), false, false);
                facePlayer();
            }
        }
        return;
    }

    engine::NavMeshAgent* a = agent.get();
    if (lockTarget || !a || !a->enabled()) return;
    // Until the new path is ready the agent may still show no speed, which MuckAbout would take
    // for an arrival and answer with yet another destination.
    if (a->pathPending()) return;
    MuckAbout();
    if (!character) return;
    if (a->remainingDistance() > a->stoppingDistance())
        character->Move(a->desiredVelocity() * 0.5f, false, false);
    else
        character->Move(glm::vec3(0.0f), false, false);
}

void AICharacterControl::MuckAbout() {
    engine::NavMeshAgent* a = agent.get();
    if (!a) return;
    // Almost no desired speed stands both for having arrived and for having no way to go; either
    // way a new point is drawn.
    if (glm::length(a->desiredVelocity()) < 0.1f) a->setDestination(GetRandomTargetPoint());
}

glm::vec3 AICharacterControl::GetRandomTargetPoint() {
    engine::NavMesh& nav = engine::NavMesh::current();
    // A negative size means this character has not measured the mesh yet. Once set, the box is
    // kept for later draws, even if the mesh is rebuilt.
    if (boundsSize < 0.0f) {
        computeBox(nav, minBoundsPoint, maxBoundsPoint);
        // The diagonal also scales the search around a drawn point: a mesh 500 units across its
        // diagonal is searched within 5 units.
        boundsSize = glm::length(maxBoundsPoint - minBoundsPoint);
    }
    // One draw at a time, so a seeded run picks the same point whichever compiler built it.
    const float z = engine::Random::range(minBoundsPoint.z, maxBoundsPoint.z);
    const float y = engine::Random::range(minBoundsPoint.y, maxBoundsPoint.y);
    const float x = engine::Random::range(minBoundsPoint.x, maxBoundsPoint.x);
    const glm::vec3 p(x, y, z);
    // No point near the draw: the draw itself goes to the agent, which then finds no way there and
    // stays still, and the next wander step draws again.
    if (auto hit = nav.samplePosition(p, boundsSize / 100.0f, kPavementMask)) return hit->position;
    return p;
}

// Holds fire for half a second after the stance is taken, then only raises the flag; lowering it
// is left to stopShooting and hideWeapon.
engine::Routine AICharacterControl::ShootingPlayer() {
    co_await engine::wait(0.5f);
    if (auto* wm = weaponManager()) wm->isShoot = true;
}

engine::Routine AICharacterControl::PunchandKick() {
    co_await engine::wait(2.0f);
    // The loop has no end of its own, so Update must stop it by name. The hand strikes 2 seconds
    // after the start, the leg at 4.5, the hand again at 7: a cycle of 5 seconds.
    for (;;) {
        if (animator) animator->setInteger("Action", 2);
        if (handCollider) {
            // Made a trigger before it is enabled, so the hand does not push the player as a solid
            // collider. The leg follows the same order.
            handCollider->setIsTrigger(true);
            handCollider->setEnabled(true);
        }
        co_await engine::wait(0.5f);
        if (animator) animator->setInteger("Action", 1);
        co_await engine::wait(2.0f);
        if (animator) animator->setInteger("Action", 3);
        if (legCollider) {
            legCollider->setIsTrigger(true);
            legCollider->setEnabled(true);
        }
        co_await engine::wait(0.5f);
        if (animator) animator->setInteger("Action", 1);
        co_await engine::wait(2.0f);
    }
}

engine::Transform* AICharacterControl::CrossInstantiate() {
    if (!cross) return nullptr;
    engine::GameObject* marker = engine::instantiate(cross);
    if (!marker) return nullptr;
    // Keeping its local values: the template's own position becomes relative to this character.
    marker->transform().setParent(&transform(), false);
    return &marker->transform();
}

void AICharacterControl::CrossVisible(engine::Transform* marker) {
    moveMarkerOnto(transform(), marker);
}

// Stops movement by switching off both the character and the agent. OnTriggerEnter switches them
// on again when a "Cross" collider touches a character stopped this way.
void AICharacterControl::freeze() {
    if (animator) animator->setFloat("Forward", 0.0f);
    if (character) character->setEnabled(false);
    if (agent) agent->setEnabled(false);
}

void AICharacterControl::LockAsTarget(engine::GameObject* playerObject, engine::GameObject* target) {
    const int gun = ChangeGun::instance ? ChangeGun::instance->currentGun : 0;
    WeaponGeneric* weapon = playerObject ? playerObject->getComponentInChildren<WeaponGeneric>() : nullptr;
    engine::Transform* marker = target ? &target->transform() : nullptr;
    // `temp` is true until the first lock has taken full effect. Later calls just aim a gun that
    // has no target yet, leaving an existing target alone.
    if (!temp) {
        if (gun >= 2 && weapon && !weapon->target) weapon->target = marker;
        return;
    }
    lockTarget = true;
    if (gun >= 2) {
        // A character with `isAttack` set is aimed at but not frozen, so it can go on fighting
        // back.
        if (isAttack) {
            if (weapon) weapon->target = marker;
            temp = false;
            return;
        }
        stand();
        freeze();
        if (weapon) weapon->target = marker;
        if (animator) animator->setBool("Attack", true);
        temp = false;
        return;
    }
    if (isAttack) {
        temp = false;
        return;
    }
    // `temp` stays true here, so a later call tries again once the action has begun. `lockTarget`
    // is already set by then, so wandering has stopped.
    if (!ChangeGun::isAction) return;
    // Unlike the gun branch, this one does not make the body kinematic, so its speed is cleared to
    // keep it from sliding on.
    if (auto* b = body()) b->setVelocity(glm::vec3(0.0f));
    freeze();
    if (animator) animator->setBool("Attack", true);
    temp = false;
}

void AICharacterControl::hideWeapon() {
    if (auto* wm = weaponManager()) {
        if (!wm->weapons.empty())
            if (WeaponGeneric* w = wm->weapons.front().weaponScript.get()) w->gameObject().setActive(false);
        wm->isShoot = false;
    }
}

void AICharacterControl::deadAfterBullet(int damage) {
    // Dead already: the component goes at the end of this frame, and a second hit changes nothing.
    if (life <= 0.0f) return;
    // Exactly 100 means no damage has been taken yet, so this is the hit that provokes the
    // character. It must be tested before the damage is subtracted.
    if (life == 100.0f && isAttack) {
        isAttacking = true;
        if (gameObject().name() == kPolice) {
            isShoot = true;
            targetDistance = 80.0f;
            // The agent goes off because the attack modes move the character themselves and the
            // agent would keep steering it to its wander point.
            if (agent) agent->setEnabled(false);
            if (auto* wm = weaponManager(); wm && !wm->weapons.empty())
                if (WeaponGeneric* w = wm->weapons.front().weaponScript.get()) w->target = player;
        } else if (agent) {
            agent->setEnabled(false);
        }
    }
    life -= static_cast<float>(damage);
    // With hits of 25, life goes 100, 75, 50, and the second hit makes a standing shooter give
    // chase. Its limit of 1000 is squared, about 31.6 units.
    if (life < 60.0f && OnAttack) {
        targetDistance = 1000.0f;
        isShoot = true;
    }
    if (life > 0.0f) return;

    UIManager* ui = UIManager::instance.get();
    const int level = ui ? ui->currentLevel : 0;
    if ((level == 6 || level == 9 || level == 11) && idle()) {
        // Clearing `isAttack` also decides the pick-up: OnDestroy then leaves `Money` even if the
        // player holds a gun.
        isAttack = false;
        isAttacking = false;
        setIdle(false);
        hideWeapon();
    }
    if (gameObject().name() == kPolice || gameObject().name() == kTerrorist) hideWeapon();
    ChangeGun::isAction = false;
    CrossIndication::target = false;

    if (auto* b = body()) b->setIsKinematic(true);
    if (auto* own = gameObject().getComponent<engine::Collider>()) own->setIsTrigger(true);
    // The animator has to stop before the ragdoll starts, or it would go on posing the same bones.
    if (animator) animator->setEnabled(false);
    if (character) character->setEnabled(false);
    DisableRagdoll(true);
    playDeathSound();
    reportToTargeting();

    // The component goes first, so OnDestroy drops the pick-up at once, while the body stays for
    // three seconds with its ragdoll and sound.
    engine::destroy(this);
    if (agent) engine::destroy(agent.get());
    engine::destroy(&gameObject(), 3.0f);

    const int saved = engine::Prefs::getInt("Level");
    // Saved levels 15 and 20 count only the police and 16 only the terrorists; on other levels
    // each death counts.
    bool counts = true;
    if (saved == 15 || saved == 20)
        counts = gameObject().name() == kPolice;
    else if (saved == 16)
        counts = gameObject().name() == kTerrorist;
    if (counts && ui) ui->deadEnemyCount();
}

void AICharacterControl::playDeathSound() {
    // A character without clips or without a sound source dies silently; the rest of the death
    // goes on.
    if (deathSoundClips.empty()) return;
    auto* source = gameObject().getComponent<engine::AudioSource>();
    if (!source) return;
    source->clip = deathSoundClips[static_cast<std::size_t>(
        engine::Random::range(0, static_cast<int>(deathSoundClips.size()) - 1))];
    source->play();
}

void AICharacterControl::reportToTargeting() {
    // The player is looked up by tag again instead of through `player`. This object still exists
    // at this point, so its transform can be matched against the current target.
    if (engine::GameObject* p = engine::GameObject::findWithTag("Player"))
        if (auto* targeting = p->getComponent<GetNearestEnemy>()) targeting->checkDeadEnemy(&transform());
}

// Despite the name, true switches the ragdoll on: bodies under `playerRoot` are released to
// physics and their colliders enabled. False does the reverse.
void AICharacterControl::DisableRagdoll(bool active) {
    // The animated body gives way to the ragdoll, which falls on at the speed the body had; its parts are
    // made under `playerRoot` now, for the switch below to find.
    if (auto* ragdoll = gameObject().getComponent<packages::Ragdoll>()) {
        if (active) {
            const engine::Rigidbody* b = body();
            ragdoll->enable(b ? b->velocity() : glm::vec3(0.0f));
        } else {
            ragdoll->disable();
        }
    }
    engine::Transform* root = playerRoot.get();
    if (!root) return;
    for (auto* b : root->gameObject().getComponentsInChildren<engine::Rigidbody>(true))
        b->setIsKinematic(!active);
    for (auto* c : root->gameObject().getComponentsInChildren<engine::Collider>(true))
        c->setEnabled(active);
}

void AICharacterControl::drop(const engine::Prefab& pickup) {
    if (pickup && engine::Templates::exists(pickup.name))
        engine::instantiate(pickup, transform().position(), glm::quat(1, 0, 0, 0));
}

void AICharacterControl::OnDestroy() {
    // Removing a living character drops nothing. runOver does not lower `life`, so a run-over
    // character normally leaves here too, its money having been dropped there.
    if (life > 0.0f) return;
    const int gun = ChangeGun::instance ? ChangeGun::instance->currentGun : 0;
    // The weapon held now decides, not the one that fired: `GunBullets` needs both an `isAttack`
    // character and a `currentGun` of at least 2.
    drop(isAttack && gun >= 2 ? GunBullets : Money);
}

void AICharacterControl::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.collider || !collision.collider->gameObject().compareTag("Vehicle")) return;
    // A vehicle collider without a body has no speed to run anyone over with.
    const float speed = collision.rigidbody ? glm::length(collision.otherVelocity) : 0.0f;
    // A touch at exactly 5 is still harmless; the character is run over only above that.
    if (speed <= 5.0f) return;
    runOver(collision);
}

void AICharacterControl::runOver(const engine::Collision& collision) {
    // Destruction waits for the end of the frame, so the lines below can still use this component
    // and its members.
    engine::destroy(this);
    if (auto* b = body()) b->setIsKinematic(true);
    if (auto* own = gameObject().getComponent<engine::Collider>()) own->setIsTrigger(true);
    if (animator) animator->setEnabled(false);
    if (agent) engine::destroy(agent.get());
    if (character) character->setEnabled(false);
    DisableRagdoll(true);
    playDeathSound();
    engine::destroy(&gameObject(), 5.0f);
    reportToTargeting();

    engine::GameObject* vehicle =
        collision.gameObject ? collision.gameObject : &collision.collider->gameObject();
    // Other traffic kills as well, but earns no money and adds to no count. With no
    // `drivenByPlayer` set, every vehicle is treated as other traffic.
    if (!drivenByPlayer || !drivenByPlayer(*vehicle)) return;
    UIManager* ui = UIManager::instance.get();
    drop(Money);
    if (!ui) return;
    // On this mission a hit with a police vehicle adds to the smash count instead of the enemy
    // count. At 29 the next hit shows "30/30" and calls CompletedOrNot.
    if (ui->currentLevel == 19 && ui->onMission && rootOf(*vehicle)->compareTag("Police")) {
        ui->totalsmash += 1;
        if (ui->targetText) ui->targetText->text = std::to_string(ui->totalsmash) + "/30";
        if (ui->totalsmash >= 30) ui->CompletedOrNot();
    } else {
        ui->deadEnemyCount();
    }
}

void AICharacterControl::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().name() == "KnifeTrigger") {
        if (!bloodSplash || !engine::Templates::exists(bloodSplash.name)) return;
        // The splash goes on the knife collider's bounds at the point nearest this character, and
        // is parented to the character so that it moves along.
        const glm::vec3 at = other.closestPointOnBounds(transform().position());
        engine::GameObject* splash =
            engine::instantiate(bloodSplash, at, glm::quat(1, 0, 0, 0), &transform());
        if (splash) {
            splash->transform().setPosition(at);
            const glm::vec3 knife = other.transform().position();
            // If the knife's origin lies on the splash point there is no direction to face, and
            // the splash keeps its default rotation.
            if (glm::length(knife - at) > 1e-4f) splash->transform().lookAt(knife);
        }
    } else if (other.gameObject().compareTag("Cross") && character && !character->enabled()) {
        character->setEnabled(true);
        if (agent) agent->setEnabled(true);
    }
}

} // namespace game

using game::AICharacterControl;
DT_REGISTER(AICharacterControl, engine::Behaviour) {
    DT_FIELDS(c, agent, character, playerRoot);
    // The clips by name, as the sound source shows its own.
    c.property("deathSoundClips", [](AICharacterControl& a) {
        // Slots without a clip read as "none", so a named clip followed by an empty slot gives
        // "scream, none"; an empty list gives an empty string.
        std::string names;
        for (const auto& clip : a.deathSoundClips)
            names += (names.empty() ? "" : ", ") + (clip ? clip->name() : std::string("none"));
        return names;
    });
    DT_FIELDS(c, minBoundsPoint, maxBoundsPoint, boundsSize, cross, lockTarget, temp, life, isAttack,
              isAttacking, bloodSplash, GunBullets, Money, player, distance, directionToTarget, isPunch,
              animator, handCollider, legCollider, targetDistance, isShoot, isPath, OnAttack);
    DT_OPS(c, MuckAbout, GetRandomTargetPoint, deadAfterBullet, DisableRagdoll, CrossInstantiate,
           CrossVisible, LockAsTarget);
}
