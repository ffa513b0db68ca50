#pragma once
// One pose of the skeleton: each bone's local rotation and how far the hips have moved from rest
// (metres for a person of the standard height; the pose player scales it to the person).
#include "packages/character/HumanoidSkeleton.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace packages {

struct HumanoidBonePose {
    std::array<glm::quat, kHumanoidBoneCount> rotation;
    glm::vec3 hipsOffset{0.0f};

    HumanoidBonePose() { rotation.fill(glm::quat(1, 0, 0, 0)); }

    // `a` towards `b` by t, per bone: rotations along the shorter way, not normalised.
    static void blend(const HumanoidBonePose& a, const HumanoidBonePose& b, float t, HumanoidBonePose& out);
    // `over` laid on this pose by per-bone weights (times `weight`); the hips move by the hips' weight.
    void overlay(const HumanoidBonePose& over, const std::array<float, kHumanoidBoneCount>& mask,
                 float weight);
    // Left for right: each side's bones take the other's rotations, reflected in the body's middle plane.
    void mirror();
    // Every rotation back to unit length, once the blending is done.
    void normalize();
};

} // namespace packages
