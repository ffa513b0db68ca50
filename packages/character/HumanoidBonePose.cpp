#include "packages/character/HumanoidBonePose.h"

namespace packages {
namespace {

glm::quat nlerp(const glm::quat& a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(a * (1.0f - t) + b * t);
}

} // namespace

void HumanoidBonePose::blend(const HumanoidBonePose& a, const HumanoidBonePose& b, float t,
                             HumanoidBonePose& out) {
    for (std::size_t i = 0; i < a.rotation.size(); ++i)
        out.rotation[i] = nlerp(a.rotation[i], b.rotation[i], t);
    out.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
}

void HumanoidBonePose::overlay(const HumanoidBonePose& over,
                               const std::array<float, kHumanoidBoneCount>& mask, float weight) {
    for (std::size_t i = 0; i < rotation.size(); ++i) {
        const float w = mask[i] * weight;
        if (w > 0.0f) rotation[i] = nlerp(rotation[i], over.rotation[i], w > 1.0f ? 1.0f : w);
    }
    const float h = mask[0] * weight;
    if (h > 0.0f) hipsOffset += (over.hipsOffset - hipsOffset) * (h > 1.0f ? 1.0f : h);
}

} // namespace packages
