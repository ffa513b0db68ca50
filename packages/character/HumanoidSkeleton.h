#pragma once
// The bones of a person, as plain data: names, parents, rest offsets, lengths and thicknesses for a given
// height and build. The body's meshes, the pose player and the ragdoll all size themselves from it.
// The person faces +z with y up and stands on y = 0; at rest every bone has no rotation of its own.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <string_view>

namespace packages {

enum class HumanoidBone : int {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    UpperArmL,
    LowerArmL,
    HandL,
    UpperArmR,
    LowerArmR,
    HandR,
    UpperLegL,
    LowerLegL,
    FootL,
    UpperLegR,
    LowerLegR,
    FootR,
};
inline constexpr int kHumanoidBoneCount = 17;

inline constexpr int boneIndex(HumanoidBone b) {
    return static_cast<int>(b);
}

struct HumanoidBoneSpec {
    const char* name = "";
    int parent = -1;              // index into the skeleton's bones; -1: the person's root object
    glm::vec3 restPosition{0.0f}; // the joint, in the parent bone's space (the root's for the hips)
    glm::vec3 axis{0, 1, 0};      // unit direction from the joint along the bone, in its own space
    float length = 0.0f;          // metres along the axis
    float radius = 0.0f;          // half its thickness, metres
};

// What varies from one person to another.
struct HumanoidBuild {
    float height = 1.75f;   // metres, crown to sole
    float build = 1.0f;     // girth of torso and limbs: 0.85 slim, 1.25 heavy
    float shoulders = 1.0f; // shoulder width against the torso: 0.9 narrow .. 1.15 broad

    bool operator==(const HumanoidBuild&) const = default;
};

class HumanoidSkeleton {
public:
    static constexpr float kStandardHeight = 1.75f;

    static HumanoidSkeleton make(const HumanoidBuild& build = {});

    std::array<HumanoidBoneSpec, kHumanoidBoneCount> bones{};
    HumanoidBuild build;
    float ankleHeight = 0.0f; // the sole is this far below the ankle joint (the foot bone's origin)
    float hipHeight = 0.0f;   // the hips joint above the ground at rest

    const HumanoidBoneSpec& bone(HumanoidBone b) const { return bones[static_cast<std::size_t>(b)]; }
    // -1 when there is no bone of that name.
    static int find(std::string_view name);
    static const char* name(int bone);
    static int parent(int bone);

    // Each bone's pose in the root's space for local rotations `rotation` (and the hips moved by
    // `hipsOffset` from rest), as the bone objects' transforms would have it.
    void solve(const std::array<glm::quat, kHumanoidBoneCount>& rotation, const glm::vec3& hipsOffset,
               std::array<glm::mat4, kHumanoidBoneCount>& world) const;
};

} // namespace packages
