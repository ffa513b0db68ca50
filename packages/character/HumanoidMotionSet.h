#pragma once
// Which clips the pose player shows for which animator state: per layer, a state plays one clip or
// blends a row of clips by a float parameter (idle, walk, run by "Forward"), and each layer above the
// base covers only the bones its mask weights (the arms, for a weapon held over any gait). States with
// no motion leave the layers below them showing. Characters of one kind share one set.
#include "packages/character/HumanoidClip.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace packages {

struct HumanoidMotion {
    struct Entry {
        float threshold;
        HumanoidClipPtr clip;
    };
    int layer = 0;
    std::string state;
    std::string parameter;          // empty: the first clip alone, timed by the state
    std::string mirrorWhenNegative; // a float parameter that, below 0, plays the motion left for right
    std::vector<Entry> clips;       // thresholds ascending
};

using HumanoidMask = std::array<float, kHumanoidBoneCount>;

class HumanoidMotionSet {
public:
    HumanoidMotionSet& single(int layer, std::string state, HumanoidClipPtr clip);
    HumanoidMotionSet& blend(int layer, std::string state, std::string parameter,
                             std::vector<HumanoidMotion::Entry> clips);
    // The last motion added plays mirrored, left for right, while `parameter` is below 0 (which leg leads).
    HumanoidMotionSet& mirroredBy(std::string parameter);
    // The spine leans and the head looks into a turn by `parameter` (-1 left .. 1 right), on any motion.
    HumanoidMotionSet& leanBy(std::string parameter, float spineDegrees, float headDegrees);
    const std::string& leanParameter() const { return leanParameter_; }
    float leanSpine() const { return leanSpine_; }
    float leanHead() const { return leanHead_; }

    // Layers without a mask cover every bone.
    HumanoidMotionSet& mask(int layer, const HumanoidMask& weights);

    const HumanoidMotion* find(int layer, std::string_view state) const;
    const HumanoidMask& maskOf(int layer) const;
    // Any motion's clip of that name, or nullptr.
    const HumanoidClip* clip(std::string_view name) const;

    static HumanoidMask everyBone();
    // The chest, the neck, the head and both arms; the spine at `spine`.
    static HumanoidMask upperBody(float spine = 0.5f);

private:
    std::vector<HumanoidMotion> motions_;
    std::vector<HumanoidMask> masks_;
    std::string leanParameter_;
    float leanSpine_ = 0.0f, leanHead_ = 0.0f;
};

} // namespace packages
