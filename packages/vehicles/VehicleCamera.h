#pragma once
// The camera at the wheel: a chase view on a boom behind the vehicle that swings round after its
// heading (its direction of travel, once it moves forward) with some lag, looks a little ahead of it,
// widens its field of view with speed and draws in when something of the city stands between the
// vehicle and the camera. A drag on the right half of the screen swings it round the vehicle, and it
// eases back behind a moment after the finger lifts. C (or `NextView`) steps from the chase view
// through the vehicle's own viewpoints and back. The view settings come from the vehicle (`setView`).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "packages/vehicles/CameraDrag.h"
#include "packages/vehicles/CameraViewSetting.h"

#include <glm/vec3.hpp>

#include <vector>

namespace packages {

class VehicleCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target; // the vehicle's root

    // The vehicle's view settings (see CameraViewSetting).
    std::vector<engine::Ref<engine::Transform>> cameraViews;
    float distance = 5.0f;
    float height = 1.0f;
    float Angle = 20.0f;

    // 0 the chase view, k the k-th of `cameraViews`.
    int currentView = 0;

    float rotationDamping = 3.0f;    // how quickly the boom swings after the heading, per second
    float heightDamping = 6.0f;      // how quickly it follows the vehicle up and down, per second
    float lookAhead = 0.5f;          // metres ahead of the boom's pivot the camera aims at, standing
    float lookAheadPerSpeed = 0.05f; // and this much further per metre per second
    // Below this speed (metres per second) or going backwards, the boom stays behind the vehicle's nose
    // rather than its direction of travel.
    float headingSpeed = 1.5f;

    float fieldOfView = 60.0f;      // standing
    float speedFieldOfView = 10.0f; // added at `topSpeed` and above
    float topSpeed = 30.0f;

    float dragSpeed = 0.25f;  // degrees round the vehicle per pixel of finger travel
    float returnDelay = 1.0f; // seconds after the finger lifts before the view swings back behind
    float returnSpeed = 2.0f; // share of the way back per second

    // What the view draws in for: the city's solid colliders on these layers (triggers never).
    int collisionMask = engine::Physics::kDefaultRaycastLayers;
    float collisionRadius = 0.3f; // the camera's own bulk kept clear of walls
    float minDistance = 1.0f;     // never nearer the pivot than this

    // Read back: the vehicle's speed as the camera saw it, and how far the boom reaches now.
    float speed = 0.0f;
    float currentDistance = 5.0f;

    // Copies a vehicle's view settings and goes back to the chase view.
    void setView(const CameraViewSetting& settings);
    // The next of the chase view and the vehicle's viewpoints, after the last the chase view again.
    void NextView();

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void snap();
    glm::vec3 targetVelocity(float dt);
    float clearDistance(const glm::vec3& pivot, const glm::vec3& back) const;
    CameraDrag drag_;
    glm::vec3 lastPosition_{0.0f};
    glm::vec3 velocity_{0.0f};
    float yaw_ = 0.0f;     // of the boom, degrees about +y from +z
    float dragYaw_ = 0.0f; // added by the finger
    float sinceDrag_ = 0.0f;
    float pivotHeight_ = 0.0f;
    float fov_ = 60.0f;
    engine::Ref<engine::Transform> snappedTo_; // the target the boom was last set behind
};

} // namespace packages
