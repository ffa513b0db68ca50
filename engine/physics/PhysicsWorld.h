#pragma once
// The physics service: one simulated world per engine, stepped in each fixed step. It keeps Bullet's
// objects in step with the colliders and bodies of the scene and reports trigger and collision contacts
// to the behaviours on their objects.
#include "engine/core/Service.h"
#include "engine/physics/Physics.h"

#include <memory>

class btActionInterface;

namespace engine {

class Joint;

class PhysicsWorld final : public EngineService {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current engine's world, added on first use.
    static PhysicsWorld& get();

    void onFixedStep(float dt) override;
    void onSceneUnloading() override;
    void onSceneLoaded(const std::string& name) override;
    void onQuit() override;

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool hit);
    void ignoreLayerCollision(int a, int b, bool ignore);
    bool layersCollide(int a, int b) const;
    long stepCount() const;
    // The next step is cut into `count` equal steps of the solver (the most asked for since the last step,
    // up to kMaxSubsteps): for moments of fast, heavy contact, such as a body landing, when bodies must not
    // sink into what they land on. The whole world pays for every piece, so ask only while it matters.
    static constexpr int kMaxSubsteps = 8;
    void requestSubsteps(int count);
    int requestedSubsteps() const;

    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      int layerMask, QueryTriggers triggers);
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       int layerMask, QueryTriggers triggers);
    std::optional<RaycastHit> sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                         float maxDistance, int layerMask, QueryTriggers triggers);
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, int layerMask,
                                         QueryTriggers triggers);

    // --- called by the physics components ---
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    // The collider is about to be freed: partners inside a trigger with it get their exit now.
    void forgetCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodyChanged(Rigidbody& b);
    // The body was sent to a pose with movePosition or moveRotation.
    void bodyMoved(Rigidbody& b);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void jointChanged(Joint& j);
    // Bullet actions (a raycast vehicle's wheels) run inside each step, after the forces of the step are
    // in and before the solver. Physics sources only; the action must leave before it is freed.
    void addAction(btActionInterface& action);
    void removeAction(btActionInterface& action);
    // Brings Bullet's objects up to date with the scene (shapes, attachments, poses). Only what changed
    // since the last sync is looked at: transforms tell the world when they move.
    void sync();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
