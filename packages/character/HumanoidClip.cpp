/*
 * Bakes a shape function into evenly spaced keys and plays them back by blending the two nearest.
 * Each key turns its Euler angles into rotations and, when grounding is asked for, is solved once
 * so the hips can shift its lowest point to height 0. A second solve records both feet, and from
 * those records a loop grounded by its feet gets its stride speed. Sampling only reads the
 * finished keys.
 */
#include "packages/character/HumanoidClip.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace packages {
namespace {

// One skeleton with the default build serves each bake, so the offsets and speeds measured here
// are for that body and have to be scaled for another.
const HumanoidSkeleton& standard() {
    static const HumanoidSkeleton s = HumanoidSkeleton::make();
    return s;
}

bool isFoot(int i) {
    return i == boneIndex(HumanoidBone::FootL) || i == boneIndex(HumanoidBone::FootR);
}

// The lowest point of a foot: its heel or its toe on the sole.
float soleHeight(const HumanoidSkeleton& s, const glm::mat4& foot, float* ankleZ) {
    // The left foot's sizes serve both feet, since make() gives the two sides equal lengths;
    // `foot` alone tells which one is measured.
    const HumanoidBoneSpec& f = s.bone(HumanoidBone::FootL);
    const glm::vec3 heel = glm::vec3(foot * glm::vec4(0, -s.ankleHeight, -0.3f * f.length, 1));
    const glm::vec3 toe = glm::vec3(foot * glm::vec4(0, -s.ankleHeight, f.length, 1));
    if (ankleZ) *ankleZ = foot[3].z;
    return std::min(heel.y, toe.y);
}

// Feet count by their soles in either mode. Body also takes both ends of each other bone, lowered
// by its radius, so a lying body rests on its surface and not on its bone axes.
float lowestPoint(const HumanoidSkeleton& s, const std::array<glm::mat4, kHumanoidBoneCount>& world,
                  HumanoidClip::Ground ground) {
    float lowest = std::numeric_limits<float>::max();
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        const glm::mat4& m = world[static_cast<std::size_t>(i)];
        if (isFoot(i)) {
            lowest = std::min(lowest, soleHeight(s, m, nullptr));
        } else if (ground == HumanoidClip::Ground::Body) {
            const HumanoidBoneSpec& b = s.bones[static_cast<std::size_t>(i)];
            const glm::vec3 end = glm::vec3(m * glm::vec4(b.axis * b.length, 1));
            lowest = std::min({lowest, m[3].y - b.radius, end.y - b.radius});
        }
    }
    return lowest;
}

} // namespace

std::shared_ptr<const HumanoidClip> HumanoidClip::bake(std::string name, float length, bool loop, int keys,
                                                       const Shape& shape, Ground ground) {
    auto clip = std::make_shared<HumanoidClip>();
    clip->name_ = std::move(name);
    // Keeps the divisions by the length, in sample() and for the stride speed, away from zero.
    clip->length_ = std::max(length, 1e-3f);
    clip->loop_ = loop;
    // Two keys are the least that work: the phase divides by keys - 1, and samplePhase() needs a
    // key on each side.
    keys = std::max(keys, 2);
    const HumanoidSkeleton& s = standard();
    std::array<glm::mat4, kHumanoidBoneCount> world;
    std::vector<float> sole[2], ankle[2];
    clip->keys_.resize(static_cast<std::size_t>(keys));
    for (int k = 0; k < keys; ++k) {
        const float phase = static_cast<float>(k) / static_cast<float>(keys - 1);
        HumanoidKeyPose key;
        // A loop's last key is shaped at phase 0, so the seam closes exactly even if the shape
        // differs slightly at 1.
        shape(loop && k == keys - 1 ? 0.0f : phase, key);
        HumanoidBonePose& pose = clip->keys_[static_cast<std::size_t>(k)];
        for (std::size_t b = 0; b < key.euler.size(); ++b)
            pose.rotation[b] = engine::quatFromEuler(key.euler[b]);
        pose.hipsOffset = key.hips;
        if (ground != Ground::None) {
            s.solve(pose.rotation, pose.hipsOffset, world);
            // The hips carry the whole body, so a lowest point at 0.03 takes 0.03 off them and
            // ends at 0.
            pose.hipsOffset.y -= lowestPoint(s, world, ground);
        }
        s.solve(pose.rotation, pose.hipsOffset, world);
        for (int side = 0; side < 2; ++side) {
            float z = 0.0f;
            const float y =
                soleHeight(s,
                           world[static_cast<std::size_t>(side == 0 ? boneIndex(HumanoidBone::FootL)
                                                                    : boneIndex(HumanoidBone::FootR))],
                           &z);
            sole[side].push_back(y);
            ankle[side].push_back(z);
        }
    }
    // The planted foot's speed: how fast the foot that carries the weight (the lowest) moves back, the
    // middle of its speeds over the cycle, so the heel's landing and the toes' push-off do not count.
    if (loop && ground == Ground::Feet) {
        const float dt = clip->length_ / static_cast<float>(keys - 1);
        std::vector<float> speeds;
        for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(keys); ++k) {
            const int side = sole[0][k] <= sole[1][k] ? 0 : 1;
            // Steps in which the lowest foot changes are left out, as neither foot carried the
            // weight from one key to the next.
            if ((sole[0][k + 1] <= sole[1][k + 1] ? 0 : 1) != side) continue;
            // Forward is +z, so a foot moving back loses z: from 0.10 to 0.05 in 0.05 s is 1 m/s.
            speeds.push_back((ankle[side][k] - ankle[side][k + 1]) / dt);
        }
        if (!speeds.empty()) {
            std::nth_element(speeds.begin(), speeds.begin() + static_cast<std::ptrdiff_t>(speeds.size() / 2),
                             speeds.end());
            // With an even count this is the upper of the two middle speeds; a cycle whose planted
            // foot moves forward ends at 0.
            clip->strideSpeed_ = std::max(0.0f, speeds[speeds.size() / 2]);
        }
    }
    return clip;
}

void HumanoidClip::samplePhase(float phase, HumanoidBonePose& out) const {
    if (loop_)
        phase -= std::floor(phase);
    else
        phase = std::clamp(phase, 0.0f, 1.0f);
    const float at = phase * static_cast<float>(keys_.size() - 1);
    // The cap keeps i + 1 inside the keys: with 5 keys, phase 1 gives at = 4 and i = 3, which
    // blends fully into the last key.
    const std::size_t i = std::min(static_cast<std::size_t>(at), keys_.size() - 2);
    HumanoidBonePose::blend(keys_[i], keys_[i + 1], at - static_cast<float>(i), out);
}

void HumanoidClip::sample(float seconds, HumanoidBonePose& out) const {
    samplePhase(seconds / length_, out);
}

} // namespace packages
