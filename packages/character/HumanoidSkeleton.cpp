/*
 * Describes the body as a table of bones, sizes it for a build and turns local rotations into
 * matrices. make() fills each bone's rest offset, axis, length and radius from the height and
 * girth, taking names and parents from the table. solve() then walks the bones in table order,
 * each building on its parent's finished matrix. The table's order therefore has to match the
 * HumanoidBone values as well as keep parents first.
 */
#include "packages/character/HumanoidSkeleton.h"

#include <glm/gtc/matrix_transform.hpp>

namespace packages {
namespace {

// `parent` is an index into the same table, -1 for the root.
struct Row {
    const char* name;
    int parent;
};
// Parents come before their children, so one pass over the list solves a pose.
constexpr Row kRows[kHumanoidBoneCount] = {
    {"Hips", -1},       {"Spine", 0},      {"Chest", 1},       {"Neck", 2},       {"Head", 3},
    {"UpperArm.L", 2},  {"LowerArm.L", 5}, {"Hand.L", 6},      {"UpperArm.R", 2}, {"LowerArm.R", 8},
    {"Hand.R", 9},      {"UpperLeg.L", 0}, {"LowerLeg.L", 11}, {"Foot.L", 12},    {"UpperLeg.R", 0},
    {"LowerLeg.R", 14}, {"Foot.R", 15},
};

} // namespace

// The match is exact, side suffix and case included; -1 means no such bone.
int HumanoidSkeleton::find(std::string_view name) {
    for (int i = 0; i < kHumanoidBoneCount; ++i)
        if (name == kRows[i].name) return i;
    return -1;
}

// Out of range gives an empty string and not a null pointer, so the result can always be made into
// a string_view.
const char* HumanoidSkeleton::name(int bone) {
    return bone >= 0 && bone < kHumanoidBoneCount ? kRows[bone].name : "";
}

// -1 stands both for the root and for an index out of range.
int HumanoidSkeleton::parent(int bone) {
    return bone >= 0 && bone < kHumanoidBoneCount ? kRows[bone].parent : -1;
}

HumanoidSkeleton HumanoidSkeleton::make(const HumanoidBuild& b) {
    HumanoidSkeleton s;
    s.build = b;
    // Lengths are those of a 1.75 m adult, scaled with height; girth and shoulder width vary on their own.
    const float k = b.height / kStandardHeight;
    // Girth grows with height and build together: 2.10 m gives k = 1.2, and a build of 1.1 then
    // makes g 1.32.
    const float g = k * b.build;
    const glm::vec3 up{0, 1, 0}, down{0, -1, 0}, forward{0, 0, 1};
    s.ankleHeight = 0.07f * k;
    const float lowerLeg = 0.42f * k, upperLeg = 0.42f * k;
    const float hipJoint = s.ankleHeight + lowerLeg + upperLeg; // the legs' joints
    // At k = 1 the leg joints are at 0.07 + 0.42 + 0.42 = 0.91 and the hips at 0.96. The upper
    // legs hang 0.05 below the hips, so a body at rest has its soles at height 0.
    s.hipHeight = hipJoint + 0.05f * k;
    auto set = [&](HumanoidBone bone, glm::vec3 rest, glm::vec3 axis, float length, float radius) {
        HumanoidBoneSpec& spec = s.bones[static_cast<std::size_t>(bone)];
        const int i = boneIndex(bone);
        spec.name = kRows[i].name;
        spec.parent = kRows[i].parent;
        spec.restPosition = rest;
        spec.axis = axis;
        spec.length = length;
        spec.radius = radius;
    };
    // Each length is also the rest offset of the next bone up, which keeps the joints at the
    // bones' ends.
    const float spine = 0.17f * k, chest = 0.27f * k, neck = 0.075f * k;
    set(HumanoidBone::Hips, {0, s.hipHeight, 0}, up, 0.10f * k, 0.15f * g);
    set(HumanoidBone::Spine, {0, 0.10f * k, 0}, up, spine, 0.13f * g);
    set(HumanoidBone::Chest, {0, spine, 0}, up, chest, 0.16f * g);
    set(HumanoidBone::Neck, {0, chest, 0}, up, neck, 0.05f * g);
    set(HumanoidBone::Head, {0, neck, 0}, up, 0.175f * k, 0.10f * k);

    // Only half of the build's change reaches the shoulders: a build of 1.2 widens them by 1.1.
    const float shoulderX = 0.165f * k * b.shoulders * (0.5f + 0.5f * b.build);
    const float shoulderY = chest - 0.05f * k;
    const float upperArm = 0.29f * k, lowerArm = 0.26f * k, hand = 0.18f * k;
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.0f : 1.0f; // the left is -x for someone facing +z
        // The + 1 and + 2 below reach the lower arm and the hand, so each limb's bones must stay
        // consecutive in the enum, from the body outwards.
        const HumanoidBone ua = side == 0 ? HumanoidBone::UpperArmL : HumanoidBone::UpperArmR;
        set(ua, {x * shoulderX, shoulderY, 0}, down, upperArm, 0.055f * g);
        set(static_cast<HumanoidBone>(boneIndex(ua) + 1), {0, -upperArm, 0}, down, lowerArm, 0.045f * g);
        set(static_cast<HumanoidBone>(boneIndex(ua) + 2), {0, -lowerArm, 0}, down, hand, 0.04f * k);
        // The legs count on the same order. The foot alone points forward, so its length runs from
        // ankle to toe.
        const HumanoidBone ul = side == 0 ? HumanoidBone::UpperLegL : HumanoidBone::UpperLegR;
        set(ul, {x * 0.092f * k * b.build, -0.05f * k, 0}, down, upperLeg, 0.075f * g);
        set(static_cast<HumanoidBone>(boneIndex(ul) + 1), {0, -upperLeg, 0}, down, lowerLeg, 0.055f * g);
        set(static_cast<HumanoidBone>(boneIndex(ul) + 2), {0, -lowerLeg, 0}, forward, 0.20f * k, 0.045f * k);
    }
    return s;
}

void HumanoidSkeleton::solve(const std::array<glm::quat, kHumanoidBoneCount>& rotation,
                             const glm::vec3& hipsOffset,
                             std::array<glm::mat4, kHumanoidBoneCount>& world) const {
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        const HumanoidBoneSpec& b = bones[static_cast<std::size_t>(i)];
        // Only the root takes the offset; the other bones inherit it through their parents. It is
        // used as given, so the caller scales it to the body.
        const glm::vec3 at = i == 0 ? b.restPosition + hipsOffset : b.restPosition;
        // Rotating first and then translating turns a bone about its own joint, while its rest
        // offset stays in the parent's axes.
        const glm::mat4 local =
            glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(rotation[static_cast<std::size_t>(i)]);
        // Reads the parent's matrix from this same pass, which is why parents must come first. The
        // results are in the space the hips rest in.
        world[static_cast<std::size_t>(i)] =
            b.parent < 0 ? local : world[static_cast<std::size_t>(b.parent)] * local;
    }
}

} // namespace packages
