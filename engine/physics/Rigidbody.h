#pragma once
// A body moved by the physics simulation (or, when kinematic, by code) together with the colliders on
// its object and the objects below it. Dynamic bodies write their pose back to the Transform each step.
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes a body may not move along or turn about; combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(const glm::vec3& w);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    float drag() const { return drag_; }
    void setDrag(float d) { drag_ = d < 0 ? 0 : d; }
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);
    // Speeds (m/s, rad/s) under which a body counts as still; bodies touching one another fall asleep
    // together once all of them have been still for two seconds. Jointed bodies that settle with a slight
    // shiver need higher ones than a lone crate.
    float sleepThreshold() const { return sleepLinear_; }
    float sleepAngularThreshold() const { return sleepAngular_; }
    void setSleepThresholds(float linear, float angular);

    // The body's pose in the simulation (the Transform's, once a step has run).
    glm::vec3 position() const;
    glm::quat rotation() const;

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // Kinematic bodies travel to the pose during the next step, pushing dynamic bodies on the way;
    // a dynamic body is placed there.
    void movePosition(const glm::vec3& p);
    void moveRotation(const glm::quat& r);
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float sleepLinear_ = 0.8f; // Bullet's own
    float sleepAngular_ = 1.0f;
    // Held while the body is outside the simulation.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
};

} // namespace engine
