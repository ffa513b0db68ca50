#include "packages/character/HumanoidBonePose.h"

#include <utility>

namespace packages {
namespace {

// Blends of nearby unit rotations stay close to unit length, so they are left as they come out and
// normalised once, when the pose is done (HumanoidBonePose::normalize); normalising every step was most
// of a pose's cost.
inline glm::quat lerpShorter(const glm::quat& a, const glm::quat& b, float t) {
    const float s = glm::dot(a, b) < 0.0f ? -t : t;
    return glm::quat(a.w * (1.0f - t) + b.w * s, a.x * (1.0f - t) + b.x * s, a.y * (1.0f - t) + b.y * s,
                     a.z * (1.0f - t) + b.z * s);
}

} // namespace

void HumanoidBonePose::blend(const HumanoidBonePose& a, const HumanoidBonePose& b, float t,
                             HumanoidBonePose& out) {
    for (std::size_t i = 0; i < a.rotation.size(); ++i)
        out.rotation[i] = lerpShorter(a.rotation[i], b.rotation[i], t);
    out.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
}

void HumanoidBonePose::overlay(const HumanoidBonePose& over,
                               const std::array<float, kHumanoidBoneCount>& mask, float weight) {
    for (std::size_t i = 0; i < rotation.size(); ++i) {
        const float w = mask[i] * weight;
        if (w > 0.0f) rotation[i] = lerpShorter(rotation[i], over.rotation[i], w > 1.0f ? 1.0f : w);
    }
    const float h = mask[0] * weight;
    if (h > 0.0f) hipsOffset += (over.hipsOffset - hipsOffset) * (h > 1.0f ? 1.0f : h);
}

void HumanoidBonePose::mirror() {
    // Reflecting x turns a rotation about x the same way and those about y and z the other way.
    auto reflect = [](const glm::quat& q) { return glm::quat(q.w, q.x, -q.y, -q.z); };
    const std::pair<HumanoidBone, HumanoidBone> pairs[] = {{HumanoidBone::UpperArmL, HumanoidBone::UpperArmR},
                                                           {HumanoidBone::LowerArmL, HumanoidBone::LowerArmR},
                                                           {HumanoidBone::HandL, HumanoidBone::HandR},
                                                           {HumanoidBone::UpperLegL, HumanoidBone::UpperLegR},
                                                           {HumanoidBone::LowerLegL, HumanoidBone::LowerLegR},
                                                           {HumanoidBone::FootL, HumanoidBone::FootR}};
    for (const auto& [l, r] : pairs)
        std::swap(rotation[static_cast<std::size_t>(l)], rotation[static_cast<std::size_t>(r)]);
    for (glm::quat& q : rotation)
        q = reflect(q);
    hipsOffset.x = -hipsOffset.x;
}

void HumanoidBonePose::normalize() {
    for (glm::quat& q : rotation)
        q = glm::normalize(q);
}

} // namespace packages
