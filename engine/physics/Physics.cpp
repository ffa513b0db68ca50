/*
 * A static front for the physics world: calls go to the current engine's PhysicsWorld, fetched
 * anew each time, so nothing is kept here and an engine must be current. The world syncs moved
 * objects before it runs a query. The registration at the end exposes gravity and the trigger
 * setting as static properties.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/geometric.hpp>

namespace engine {

std::optional<RaycastHit> Physics::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, int layerMask, QueryTriggers triggers) {
    return PhysicsWorld::get().raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int layerMask, QueryTriggers triggers) {
    return PhysicsWorld::get().raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::linecast(const glm::vec3& from, const glm::vec3& to, int layerMask, QueryTriggers triggers) {
    // The ray's direction is normalised by the world, so the length goes in as the distance: from
    // (0,0,0) to (0,3,4) it looks 5 units along the line. Equal points give false without a query.
    const float length = glm::length(to - from);
    return length > 0 && raycast(from, to - from, length, layerMask, triggers).has_value();
}

std::optional<RaycastHit> Physics::sphereCast(const glm::vec3& origin, float radius,
                                              const glm::vec3& direction, float maxDistance, int layerMask,
                                              QueryTriggers triggers) {
    return PhysicsWorld::get().sphereCast(origin, radius, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              QueryTriggers triggers) {
    return PhysicsWorld::get().overlapSphere(center, radius, layerMask, triggers);
}

glm::vec3 Physics::gravity() {
    return PhysicsWorld::get().gravity();
}

void Physics::setGravity(const glm::vec3& g) {
    // The world also wakes dynamic bodies that use gravity, or sleeping ones would not feel the
    // change.
    PhysicsWorld::get().setGravity(g);
}

bool Physics::queriesHitTriggers() {
    return PhysicsWorld::get().queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool hit) {
    PhysicsWorld::get().setQueriesHitTriggers(hit);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::get().ignoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
    // Layers outside 0..31 count as colliding, so they are reported as not ignored.
    return !PhysicsWorld::get().layersCollide(layerA, layerB);
}

} // namespace engine

using engine::Physics;
DT_REGISTER(Physics, void) {
    c.staticProperty(
        "gravity", [] { return Physics::gravity(); }, [](glm::vec3 g) { Physics::setGravity(g); });
    c.staticProperty(
        "queriesHitTriggers", [] { return Physics::queriesHitTriggers(); },
        [](bool b) { Physics::setQueriesHitTriggers(b); });
}
