/*
 * Feeds the lists of a GetNearestEnemy from a trigger volume: an entering collider adds a node to
 * enemies, a leaving one takes its node out of both enemies and inViewEnemies. Both ways go
 * through enemyOf, so the shared tag at that moment decides what counts.
 */
#include "game/combat/AddNearestEnemy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"

#include <algorithm>

namespace game {

void AddNearestEnemy::Start() {
    if (enemy) return;
    for (engine::Transform* t = &transform(); t; t = t->parent())
        if (auto* found = t->gameObject().getComponent<GetNearestEnemy>()) {
            enemy = found;
            return;
        }
}

engine::Transform* AddNearestEnemy::enemyOf(engine::Collider& other) const {
    if (!other.compareTag(nearestEnemy)) return nullptr;
    if (nearestEnemy == "Human") return &other.transform();
    if (nearestEnemy == "Vehicle") return &other.transform().root(); // the whole vehicle
    return nullptr;
}

void AddNearestEnemy::OnTriggerEnter(engine::Collider& other) {
    if (!enemy) return;
    if (engine::Transform* e = enemyOf(other)) enemy->enemies.push_back(e);
}

void AddNearestEnemy::OnTriggerExit(engine::Collider& other) {
    if (!enemy) return;
    engine::Transform* e = enemyOf(other);
    if (!e) return;
    auto same = [&](const engine::Ref<engine::Transform>& t) { return t.get() == e; };
    // One vehicle can be listed several times, since its tagged colliders share a root; the first
    // exit removes every entry of it.
    std::erase_if(enemy->enemies, same);
    std::erase_if(enemy->inViewEnemies, same);
}

} // namespace game

using game::AddNearestEnemy;
DT_REGISTER(AddNearestEnemy, engine::Behaviour) {
    DT_FIELDS(c, enemy);
    DT_STATICS(c, nearestEnemy);
}
