#pragma once
// Wheels for the Rigidbody on this object: each wheel is a ray from a point of the chassis along its
// suspension, with a spring, a damper and tyre friction, simulated inside every physics step (Bullet's
// raycast vehicle). Drivers set each wheel's engine force, brake and steering; the wheels' poses, contact
// and slip are read back for the visuals, the sounds and the driving rules. The chassis frame is the
// body's: x right, y up, z forward.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

namespace engine {

class RaycastVehicle final : public Behaviour {
public:
    // One wheel, in the chassis' own space (metres, seconds). Stiffness and damping are per kilogram of
    // chassis, so the same wheel suits a light and a heavy car: a wheel carrying a quarter of the car sinks
    // g / (4 stiffness) at rest.
    struct Wheel {
        glm::vec3 connection{0.0f};             // where the suspension meets the chassis
        glm::vec3 direction{0.0f, -1.0f, 0.0f}; // the suspension's travel, down
        glm::vec3 axle{-1.0f, 0.0f, 0.0f};      // the axle; (-1, 0, 0) rolls the wheel towards +z
        float suspensionRestLength = 0.3f;
        float maxSuspensionTravel = 0.25f; // either way from rest
        float radius = 0.33f;
        float suspensionStiffness = 30.0f;
        float dampingCompression = 3.0f;
        float dampingRelaxation = 4.0f;
        float maxSuspensionForce = 60000.0f; // newtons
        float frictionSlip = 1.2f;           // grip: the most the tyre takes, as a share of its load
        // How much of the tyre's side force tips the chassis over: 1 is the real lever, 0 none.
        float rollInfluence = 0.1f;
        bool front = false;
    };

    RaycastVehicle();
    ~RaycastVehicle() override;

    // Index of the new wheel.
    int addWheel(const Wheel& wheel);
    int wheelCount() const;
    const Wheel& wheel(int index) const;
    void removeAllWheels();

    // Commands, held until changed. Force in newtons along the wheel's rolling direction; brake in newtons
    // against its rolling (used only while the wheel has no engine force); steering in radians about the
    // suspension axis, positive to the right.
    void setEngineForce(int index, float newtons);
    float engineForce(int index) const;
    void setBrake(int index, float newtons);
    float brake(int index) const;
    void setSteering(int index, float radians);
    float steering(int index) const;
    void setFrictionSlip(int index, float grip);
    float frictionSlip(int index) const;

    // The wheel's world pose as the chassis stands now: its centre, turned by steering and spin.
    glm::vec3 wheelPosition(int index) const;
    glm::quat wheelRotation(int index) const;
    // Spin in radians since the start, and the state of the last step: touching the ground, where and
    // facing what, the suspension's length, the load, and the grip left (1: rolling; below 1: the tyre
    // slides, and the share of the wanted force it could give).
    float wheelSpin(int index) const;
    bool wheelInContact(int index) const;
    glm::vec3 contactPoint(int index) const;
    glm::vec3 contactNormal(int index) const;
    float suspensionLength(int index) const;
    float suspensionForce(int index) const;
    float skidInfo(int index) const;

    // Speed along the chassis' forward axis in km/h, negative going backwards, as of the last step.
    float currentSpeedKmHour() const;
    // Whether the wheels took part in the last step (a body in the world, dynamic).
    bool isSimulated() const;

    // Diagnostics: while on, the time spent inside Bullet's own wheel update, all vehicles together, is
    // added up, so a benchmark can tell what this layer costs beyond Bullet.
    static void setTiming(bool on);
    static double timedSeconds();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
