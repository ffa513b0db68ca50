#pragma once
// The base of the joints that tie the Rigidbody on this object to a connected body (or, with none, to the
// place in the world it had when the joint came in). The joint's frame sits at `anchor` in this body's
// own space with `axis` as its main direction; at rest it coincides with the connected frame, set once
// from the poses the bodies have when the joint first comes in, or given by hand. A joint simulates only
// while both bodies are in the world and at least one of them is dynamic.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

namespace engine {

class Joint : public Behaviour {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    // In this object's own space, before its scale.
    const glm::vec3& anchor() const { return anchor_; }
    void setAnchor(const glm::vec3& a);
    const glm::vec3& axis() const { return axis_; }
    void setAxis(const glm::vec3& a);
    // Fixes the frame's turn about `axis` (made square to it); what it means is each joint's to say.
    const glm::vec3& secondaryAxis() const { return secondaryAxis_; }
    void setSecondaryAxis(const glm::vec3& a);
    // On (the default): the connected anchor and rotation are taken from the poses at the moment the joint
    // first comes in. Off: they are the values below, so a joint can be set up from a rest pose the bodies
    // are not in now.
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void setAutoConfigureConnectedAnchor(bool on);
    // Where the anchor sits at rest in the connected body's own space (before its scale), or in the world
    // when there is no connected body.
    const glm::vec3& connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(const glm::vec3& a);
    // This body's rotation relative to the connected body (or the world) at rest: every angle is zero there.
    const glm::quat& connectedRotation() const { return connectedRotation_; }
    void setConnectedRotation(const glm::quat& r);
    // Off by default: bodies joined together pass through each other, as limbs at a joint must.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    // Solver passes for this joint each step; 0 keeps the world's own count. Chains of light and heavy
    // bodies hold better with more.
    int solverIterations() const { return solverIterations_; }
    void setSolverIterations(int n);

    // Whether the joint is being simulated now.
    bool isSimulated() const;

    // What the physics world builds for the joint; angles in degrees.
    struct Desc {
        enum class Kind { ConeTwist, Hinge };
        Kind kind = Kind::ConeTwist;
        float swingSpan1 = 45.0f, swingSpan2 = 45.0f, twistSpan = 45.0f;
        bool useLimits = true;
        float lowerLimit = 0.0f, upperLimit = 0.0f;
    };
    virtual Desc desc() const = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    struct Impl;
    Impl& impl() const { return *impl_; }

protected:
    Joint();
    // Subclasses call this when a limit changes, so the joint is built again.
    void jointChanged();

private:
    std::unique_ptr<Impl> impl_;
    Ref<Rigidbody> connectedBody_;
    glm::vec3 anchor_{0.0f};
    glm::vec3 axis_{1.0f, 0.0f, 0.0f};
    glm::vec3 secondaryAxis_{0.0f, 1.0f, 0.0f};
    bool autoConfigure_ = true;
    glm::vec3 connectedAnchor_{0.0f};
    glm::quat connectedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool enableCollision_ = false;
    int solverIterations_ = 0;
};

} // namespace engine
