#pragma once
// A character or vehicle that finds its way over the navigation mesh. The crowd moves every agent
// once per frame, keeping them apart, and the agent moves (and turns) its Transform to match.
#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

#include <glm/vec3.hpp>

namespace engine {

class NavMeshAgent final : public Behaviour {
public:
    // Plans a path to the point on the mesh nearest `target`; false when the agent is not on the mesh
    // or nothing of the mesh is near the target.
    bool setDestination(const glm::vec3& target);
    const glm::vec3& destination() const { return destination_; }
    void resetPath();
    // Moves the agent (and its Transform) to the mesh point nearest `position`, dropping its path.
    bool warp(const glm::vec3& position);

    glm::vec3 desiredVelocity() const;
    glm::vec3 velocity() const;
    // Along the path to the destination; 0 without a destination.
    float remainingDistance() const;
    bool pathPending() const;
    bool hasPath() const;
    bool isOnNavMesh() const;
    // Where the simulation has the agent; the Transform follows it only with updatePosition.
    glm::vec3 nextPosition() const;
    void setNextPosition(const glm::vec3& position);

    float speed() const { return speed_; }
    void setSpeed(float v);
    float angularSpeed() const { return angularSpeed_; } // degrees per second
    void setAngularSpeed(float v) { angularSpeed_ = v; }
    float acceleration() const { return acceleration_; }
    void setAcceleration(float v);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float v) { stoppingDistance_ = v; }
    float radius() const { return radius_; }
    void setRadius(float v);
    float height() const { return height_; }
    void setHeight(float v);
    // 0 (most important) to 99: an agent gives way only to agents of the same or a lower number.
    int avoidancePriority() const { return avoidancePriority_; }
    void setAvoidancePriority(int v);
    bool updatePosition() const { return updatePosition_; }
    void setUpdatePosition(bool v);
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool v) { updateRotation_ = v; }
    int areaMask() const { return areaMask_; }
    void setAreaMask(int mask);
    bool isStopped() const { return isStopped_; }
    void setIsStopped(bool v) { isStopped_ = v; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavMesh;
    friend struct NavMesh::Impl;
    NavMesh* nav_ = nullptr; // the engine's service; outlives every scene object
    int crowdIndex_ = -1;
    bool wantsCrowd_ = false;
    bool hasDestination_ = false;
    bool warnedOffMesh_ = false;
    glm::vec3 destination_{0.0f};
    glm::vec3 lastWritten_{0.0f}; // where the crowd last put the Transform
    glm::vec3 offMeshPosition_{0.0f};

    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int avoidancePriority_ = 50;
    bool updatePosition_ = true;
    bool updateRotation_ = true;
    int areaMask_ = NavArea::AllAreas;
    bool isStopped_ = false;
};

} // namespace engine
