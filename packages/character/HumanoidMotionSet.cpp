/*
 * Holds the clips to play for each layer and state, the bone weights of each layer and one lean
 * setting. The building calls return the set so that they chain; mirroredBy() acts on the motion
 * added just before it, so its place in the chain matters, while masks and the lean may come
 * anywhere. The pose player then asks find() for a state's motion and maskOf() for the layer's
 * weights.
 */
#include "packages/character/HumanoidMotionSet.h"

namespace packages {

HumanoidMotionSet& HumanoidMotionSet::single(int layer, std::string state, HumanoidClipPtr clip) {
    HumanoidMotion m;
    m.layer = layer;
    m.state = std::move(state);
    m.clips.push_back({0.0f, std::move(clip)});
    motions_.push_back(std::move(m));
    return *this;
}

HumanoidMotionSet& HumanoidMotionSet::blend(int layer, std::string state, std::string parameter,
                                            std::vector<HumanoidMotion::Entry> clips) {
    HumanoidMotion m;
    m.layer = layer;
    m.state = std::move(state);
    m.parameter = std::move(parameter);
    m.clips = std::move(clips);
    motions_.push_back(std::move(m));
    return *this;
}

HumanoidMotionSet& HumanoidMotionSet::mirroredBy(std::string parameter) {
    if (!motions_.empty()) motions_.back().mirrorWhenNegative = std::move(parameter);
    return *this;
}

HumanoidMotionSet& HumanoidMotionSet::leanBy(std::string parameter, float spineDegrees, float headDegrees) {
    leanParameter_ = std::move(parameter);
    leanSpine_ = spineDegrees;
    leanHead_ = headDegrees;
    return *this;
}

HumanoidMotionSet& HumanoidMotionSet::mask(int layer, const HumanoidMask& weights) {
    if (layer < 0) return *this;
    // Layers skipped over get full weights: a first mask for layer 2 also makes entries for 0 and
    // 1 that cover every bone.
    while (static_cast<int>(masks_.size()) <= layer)
        masks_.push_back(everyBone());
    masks_[static_cast<std::size_t>(layer)] = weights;
    return *this;
}

// The first match wins, so a second motion for the same layer and state is not reached. One
// without clips counts as absent, which lets callers take the first clip unchecked.
const HumanoidMotion* HumanoidMotionSet::find(int layer, std::string_view state) const {
    for (const HumanoidMotion& m : motions_)
        if (m.layer == layer && m.state == state && !m.clips.empty()) return &m;
    return nullptr;
}

const HumanoidMask& HumanoidMotionSet::maskOf(int layer) const {
    // Static because the function returns a reference, which must outlive the call.
    static const HumanoidMask all = everyBone();
    return layer >= 0 && layer < static_cast<int>(masks_.size()) ? masks_[static_cast<std::size_t>(layer)]
                                                                 : all;
}

const HumanoidClip* HumanoidMotionSet::clip(std::string_view name) const {
    for (const HumanoidMotion& m : motions_)
        for (const HumanoidMotion::Entry& e : m.clips)
            if (e.clip && e.clip->name() == name) return e.clip.get();
    return nullptr;
}

HumanoidMask HumanoidMotionSet::everyBone() {
    HumanoidMask m;
    m.fill(1.0f);
    return m;
}

HumanoidMask HumanoidMotionSet::upperBody(float spine) {
    // The braces zero the weights, so the hips and legs stay with the layers below.
    HumanoidMask m{};
    m[static_cast<std::size_t>(HumanoidBone::Spine)] = spine;
    for (HumanoidBone b : {HumanoidBone::Chest, HumanoidBone::Neck, HumanoidBone::Head,
                           HumanoidBone::UpperArmL, HumanoidBone::LowerArmL, HumanoidBone::HandL,
                           HumanoidBone::UpperArmR, HumanoidBone::LowerArmR, HumanoidBone::HandR})
        m[static_cast<std::size_t>(b)] = 1.0f;
    return m;
}

} // namespace packages
