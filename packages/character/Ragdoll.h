#pragma once
// Turns a person's skeleton into jointed bodies that fall where the person dies. The skeleton is a set of
// child objects found by name anywhere below this object:
//   Hips > Spine > Chest > Neck > Head;  Chest > UpperArm.L > LowerArm.L > Hand.L (and .R);
//   Hips > UpperLeg.L > LowerLeg.L > Foot.L (and .R).
// Each bone's origin sits at its joint (where the bone starts) and the bone runs towards its child's
// origin (which local axis the bone uses for that does not matter); Head, Hand and Foot are sized from
// the rest of the body. The person faces this object's +Z, with its feet at this object's origin.
//
// The bodies live on objects of their own under a "Ragdoll Parts" child of this object, each at its part's
// centre of mass (hands ride on the forearms, feet on the shins, the neck on the head); the bones are left
// where they are in the hierarchy and are set from the bodies every frame, parents first.
//
// The pose the skeleton has when the Ragdoll wakes (or when captureRestPose is called) is its rest pose:
// joint limits are measured from it. enable(velocity) hands the bones to physics from the pose they are in
// now (the game's DisableRagdoll, "the animated body gives way to the ragdoll", calls it); disable() hands
// them back to the animation, the bodies turning kinematic and following the bones.
//
// A "Ragdoll Parts" child that is already there (made by partsRoot() or by the person's template) is the one
// the bodies go under, so the game can point at it before anyone dies; it stays empty, and costs the physics
// nothing, until the first enable.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {
class Rigidbody;
class Joint;
} // namespace engine

namespace packages {

class Ragdoll final : public engine::Component {
public:
    // The parts the ragdoll is made of, parents first: each has one body.
    enum Part {
        Hips,
        Spine,
        Chest,
        Head, // from the neck up
        UpperArmL,
        LowerArmL, // with the hand
        UpperArmR,
        LowerArmR,
        UpperLegL,
        LowerLegL, // with the foot
        UpperLegR,
        LowerLegR,
        kPartCount
    };

    // Whole-body mass in kilograms, shared among the parts in human proportions.
    float totalMass = 70.0f;
    // Slowing of the parts while they fall, as Rigidbody's drag and angularDrag.
    float drag = 0.05f;
    float angularDrag = 1.5f;
    // Settling: `settleDelay` seconds after death, a part slower than `settleSpeed` (m/s) and
    // `settleAngularSpeed` (rad/s) is slowed by the settle drags instead, so a heap on the ground comes to
    // rest at once rather than creeping and rolling its limbs; the fall itself is not slowed.
    float settleDelay = 1.0f;
    float settleSpeed = 0.6f;
    float settleAngularSpeed = 3.0f;
    float settleDrag = 2.0f;
    float settleAngularDrag = 8.0f;
    // Speeds under which the parts count as still: a body lying on the ground in a heap settles with a faint
    // shiver of its light parts that Bullet's defaults would keep awake.
    float sleepThreshold = 1.2f;
    float sleepAngularThreshold = 2.5f;
    // A heap whose every part has stayed slower than `restSpeed` (m/s) and `restAngularSpeed` (rad/s) for
    // `restTime` seconds is put to sleep there and then: a limb lying against the ground and its joint keeps
    // a faint shiver that would hold the whole body awake (and the physics in fine steps) seconds longer.
    float restSpeed = 0.1f;
    float restAngularSpeed = 0.5f;
    float restTime = 0.5f;
    // Solver passes for each joint per step. More than the world's own ten settle the joints harder than
    // the contacts, and a limb under the torso then gives way into the ground (measured: twice as deep).
    int solverIterations = 10;
    // While any part is awake, each physics step is cut into this many. At one step a fixed frame a limb
    // landing fast is well into the ground before its contact is seen, and a heavy torso falling on an
    // arm presses it in through its contact; a fifth of the step keeps every part within a couple of
    // centimetres of the ground. 1 steps as the rest of the world does.
    int landingSubsteps = 5;
    // Components turned off while the ragdoll is in charge, by class name (a base class covers its
    // subclasses), on this object and on the skeleton; turned back on by disable().
    std::vector<std::string> animatedComponents{"Animator", "Animation", "Collider"};

    // Records the skeleton's current pose as its rest pose. False when a bone is missing.
    bool captureRestPose();
    // True when every bone of the skeleton is there.
    bool hasSkeleton() const { return captured_; }
    // Physics takes over the bones from their current world poses, every part moving at `velocity`.
    // Builds the bodies on first use. False (and nothing changes) without a skeleton.
    bool enable(const glm::vec3& velocity);
    // The bodies turn kinematic and follow the bones again; the animated components come back on.
    void disable();
    bool isActive() const { return active_; }

    // The object the part bodies go under, made empty now if it is not there yet.
    engine::Transform& partsRoot();

    // The part's body, once built (null before the first enable).
    engine::Rigidbody* body(Part part) const;
    engine::Joint* joint(Part part) const; // null for Hips
    engine::Transform* bone(Part part) const { return bones_[part].get(); }
    static const char* partName(Part part);
    // The mass-weighted centre of the parts' bodies (the bones' middle before the first enable).
    glm::vec3 centreOfMass() const;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct PartState {
        glm::vec3 offsetPos{0.0f}; // the body's pose in the bone's own space
        glm::quat offsetRot{1, 0, 0, 0};
        engine::Ref<engine::Rigidbody> body;
        engine::Ref<engine::Joint> joint;
    };
    void build();
    void placeBodies();
    void poseBones();
    void switchAnimated(bool on);

    std::array<engine::Ref<engine::Transform>, kPartCount> bones_;
    std::array<PartState, kPartCount> parts_;
    // Rest pose of every bone (and of Head, Hands, Feet) in this object's space.
    struct RestPose {
        glm::vec3 pos{0.0f};
        glm::quat rot{1, 0, 0, 0};
    };
    std::vector<RestPose> rest_;
    engine::Ref<engine::GameObject> holder_; // parent of the part bodies
    std::vector<engine::Ref<engine::Component>> switchedOff_;
    bool captured_ = false;
    bool built_ = false;
    bool active_ = false;
    float sinceEnabled_ = 0.0f;
    float stillFor_ = 0.0f; // how long every part has been slower than the rest speeds
};

} // namespace packages
