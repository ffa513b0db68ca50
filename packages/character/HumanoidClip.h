#pragma once
// A clip of the skeleton made in code: a shape function of the cycle's phase, baked into evenly spaced
// keys of bone rotations, so sampling is an index and a blend. Baking can put the lowest foot (or the
// lowest part of the body, for a fall) on the ground, which gives a walk its hip bob and keeps the
// planted foot down; a grounded cycle also measures how fast its planted foot travels back, the speed
// at which the feet do not slide.
#include "packages/character/HumanoidBonePose.h"

#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace packages {

// What a shape function writes for one phase: Euler angles in degrees (the engine's convention) per
// bone, and a hips offset in metres for a person of the standard height.
struct HumanoidKeyPose {
    std::array<glm::vec3, kHumanoidBoneCount> euler{};
    glm::vec3 hips{0.0f};

    glm::vec3& operator[](HumanoidBone b) { return euler[static_cast<std::size_t>(b)]; }
};

class HumanoidClip {
public:
    enum class Ground { None, Feet, Body };
    using Shape = std::function<void(float phase, HumanoidKeyPose& pose)>;

    // `keys` samples of `shape` over phases 0..1 (a loop's last key is its first).
    static std::shared_ptr<const HumanoidClip> bake(std::string name, float length, bool loop, int keys,
                                                    const Shape& shape, Ground ground = Ground::None);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    // Metres a second that the planted foot moves back at the standard height; 0 for clips in place.
    float strideSpeed() const { return strideSpeed_; }
    // Metres one cycle covers at the standard height.
    float strideLength() const { return strideSpeed_ * length_; }

    // At `seconds` into the clip: wrapped for a loop, held at the ends otherwise.
    void sample(float seconds, HumanoidBonePose& out) const;
    void samplePhase(float phase, HumanoidBonePose& out) const;

private:
    std::string name_;
    float length_ = 1.0f;
    bool loop_ = true;
    float strideSpeed_ = 0.0f;
    std::vector<HumanoidBonePose> keys_;
};

using HumanoidClipPtr = std::shared_ptr<const HumanoidClip>;

} // namespace packages
