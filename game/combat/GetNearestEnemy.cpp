/*
 * Chooses the player's target in stages each frame: nearby enemies are tested against the camera's
 * frustum to keep the in-view list, the nearest of those is chosen, and a marker is placed on it.
 * While the shared lock flag in CrossIndication is set, the first two stages are skipped, so the
 * choice holds and the player is turned to it instead. The weapon manager's isTarget flag is
 * rewritten on the way, and the squared distance is published while a marker exists.
 */
#include "game/combat/GetNearestEnemy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Plane.h"
#include "engine/render/Renderer.h"
#include "game/characters/AICharacterControl.h"
#include "game/combat/CrossIndication.h"
#include "game/combat/WeaponGeneric.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace game {

namespace {

using TransformList = std::vector<engine::Ref<engine::Transform>>;

bool contains(const TransformList& list, const engine::Transform* t) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.get() == t; });
}

void remove(TransformList& list, const engine::Transform* t) {
    std::erase_if(list, [&](const engine::Ref<engine::Transform>& e) { return e.get() == t; });
}

// The first renderer in the hierarchy, depth first, the root's own first.
engine::Renderer* firstRenderer(engine::Transform& t) {
    if (auto* r = t.gameObject().getComponent<engine::Renderer>()) return r;
    for (engine::Transform* child : t.children())
        if (engine::Renderer* r = firstRenderer(*child)) return r;
    return nullptr;
}

// The first active gun in the hierarchy, depth first.
WeaponGeneric* activeGun(engine::Transform& t) {
    // An inactive object ends the search for its whole branch, so a gun below it is not found.
    if (!t.gameObject().activeInHierarchy()) return nullptr;
    if (auto* w = t.gameObject().getComponent<WeaponGeneric>(); w && w->isActiveAndEnabled()) return w;
    for (engine::Transform* child : t.children())
        if (WeaponGeneric* w = activeGun(*child)) return w;
    return nullptr;
}

} // namespace

void GetNearestEnemy::Awake() {
    nearestEnemy = nullptr;
}

void GetNearestEnemy::ShootDown(bool temp) {
    // Without a chosen enemy the call changes nothing; the lock left by a dead one is cleared by
    // ChangeCrossBool.
    if (nearestEnemy) CrossIndication::target = temp;
}

void GetNearestEnemy::checkDeadEnemy(engine::Transform* enemy) {
    if (weaponManager) weaponManager->isTarget = false;
    nearestEnemy = nullptr;
    dropMarker();
    remove(enemies, enemy);
    remove(inViewEnemies, enemy);
    // Until this fires, a lock that was held keeps Update from choosing the next enemy.
    invoke("ChangeCrossBool", 0.5f);
}

void GetNearestEnemy::ChangeCrossBool() {
    CrossIndication::target = false;
    cancelInvoke("ChangeCrossBool");
}

void GetNearestEnemy::CheckEnemyExistinCamera(TransformList& list) {
    if (!cam) return;
    for (std::size_t i = 0; i < list.size();) {
        engine::Transform* enemy = list[i].get();
        // An entry whose object is gone is erased without advancing i, because the next entry
        // slides into its place.
        if (!enemy) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
        // The planes again for every entry: the list is short, and the camera may have moved.
        const auto planes = cam->calculateFrustumPlanes();
        engine::Renderer* r = firstRenderer(*enemy);
        // The first renderer's bounds stand for the whole enemy, and an enemy without a renderer
        // counts as unseen.
        const bool seen = r && engine::testPlanesAABB(planes, r->bounds());
        const bool listed = contains(inViewEnemies, enemy);
        if (seen && !listed)
            inViewEnemies.push_back(enemy);
        else if (!seen && listed)
            remove(inViewEnemies, enemy);
    }
}

engine::Transform* GetNearestEnemy::GetClosestEnemy(const TransformList& list) {
    engine::Transform* best = nullptr;
    float bestDistance = 0.0f;
    const glm::vec3 from = transform().position();
    for (const auto& entry : list) {
        engine::Transform* enemy = entry.get();
        if (!enemy) continue;
        const glm::vec3 d = enemy->position() - from;
        // Squared lengths sort like true ones, so no root is taken: an enemy 3 across and 4 ahead
        // gives 25, not 5.
        const float squared = glm::dot(d, d);
        // Strictly nearer: on a tie the one that came first keeps it.
        if (!best || squared < bestDistance) {
            best = enemy;
            bestDistance = squared;
            // The member is written only when a candidate is found, so it keeps its last value
            // when the list yields nobody.
            distance = squared;
        }
    }
    return best;
}

void GetNearestEnemy::Update() {
    if (!CrossIndication::target) {
        CheckEnemyExistinCamera(enemies);
        nearestEnemy = GetClosestEnemy(inViewEnemies);
    }
    if (nearestEnemy) {
        placeMarker();
        if (inViewEnemies.empty()) {
            nearestEnemy = nullptr;
            dropMarker();
            if (weaponManager) weaponManager->isTarget = true;
        } else if (CrossIndication::target) {
            holdLock();
        } else if (weaponManager) {
            weaponManager->isTarget = false;
        }
    }
    // The flag thus ends the frame true with no enemy or with a locked one, and false only while
    // an enemy is chosen but not locked.
    if (!nearestEnemy && weaponManager) weaponManager->isTarget = true;
    if (cross) CrossIndication::distance = distance;
}

void GetNearestEnemy::placeMarker() {
    engine::GameObject& enemy = nearestEnemy->gameObject();
    auto* person = enemy.getComponent<AICharacterControl>();
    auto* car = enemy.getComponent<CarComponents>();
    auto* bike = enemy.getComponent<BikeComponents>();
    // One call either makes the marker or hands the existing one to the enemy, not both. The kinds
    // are tried in the order person, car, motorbike, and an enemy of none of them gets no marker.
    if (!cross) {
        if (person)
            cross = person->CrossInstantiate();
        else if (car)
            cross = car->CrossInstantiate();
        else if (bike)
            cross = bike->CrossInstantiate();
        return;
    }
    if (person)
        person->CrossVisible(cross.get());
    else if (car)
        car->CrossVisible(cross.get());
    else if (bike)
        bike->CrossVisible(cross.get());
}

void GetNearestEnemy::dropMarker() {
    if (cross) engine::destroy(&cross->gameObject());
    cross = nullptr;
}

void GetNearestEnemy::holdLock() {
    if (weaponManager) weaponManager->isTarget = true;
    engine::Transform& me = transform();
    // Face it, upright: only the heading turns.
    const glm::vec3 at = nearestEnemy->position();
    me.lookAt({at.x, me.position().y, at.z});
    if (auto* person = nearestEnemy->gameObject().getComponent<AICharacterControl>()) {
        person->LockAsTarget(&gameObject(), cross ? &cross->gameObject() : nullptr);
        return;
    }
    // Reached for enemies that are not street people. The gun takes the marker as its target only
    // if it has none yet, so a target already set is kept.
    if (WeaponGeneric* gun = activeGun(me); gun && !gun->target && cross) gun->target = cross.get();
}

} // namespace game

using game::GetNearestEnemy;
DT_REGISTER(GetNearestEnemy, engine::Behaviour) {
    DT_FIELDS(c, enemies, inViewEnemies, nearestEnemy, cross, cam, distance, weaponManager);
    DT_OPS(c, ShootDown, checkDeadEnemy, ChangeCrossBool);
}
