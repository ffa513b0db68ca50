/*
 * Builds animation clips and samples their keys. The track adders chain, and they sort the keys as
 * they store them; both evaluate overloads rely on that order and do no sorting of their own, so
 * keys passed to them directly must already run in ascending time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {

// A negative length is stored as 0.
AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : name_(std::move(name)), length_(std::max(0.0f, length)), wrapMode_(wrapMode) {}

std::shared_ptr<AnimationClip> AnimationClip::create(std::string name, float length, WrapMode wrapMode) {
    return std::make_shared<AnimationClip>(std::move(name), length, wrapMode);
}

namespace {
// The sort is stable so that two keys at the same time keep the order they were given in, which is
// what makes a deliberate jump in value possible.
template <class V> void sortKeys(std::vector<Keyframe<V>>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

template <class V> V evaluateKeys(const std::vector<Keyframe<V>>& keys, float t) {
    if (keys.empty()) return V{};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Past the two end checks, t lies strictly between the first and last key times, so next is
    // neither begin nor end and prev exists. With keys 0 at 0 s and 10 at 2 s, t = 0.5 gives u =
    // 0.25 and a value of 2.5. Where keys share a time, t at that time starts from the last of
    // them.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const auto& k) { return x < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    const float u = span > 0.0f ? (t - prev->time) / span : 1.0f;
    return prev->value + (next->value - prev->value) * u;
}
} // namespace

AnimationClip& AnimationClip::addTransformTrack(TransformProperty p, std::vector<Vec3Key> keys,
                                                std::string path) {
    sortKeys(keys);
    transformTracks_.push_back({std::move(path), p, std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::addPositionTrack(std::vector<Vec3Key> keys, std::string path) {
    return addTransformTrack(TransformProperty::LocalPosition, std::move(keys), std::move(path));
}

AnimationClip& AnimationClip::addScaleTrack(std::vector<Vec3Key> keys, std::string path) {
    return addTransformTrack(TransformProperty::LocalScale, std::move(keys), std::move(path));
}

AnimationClip& AnimationClip::addEulerTrack(std::vector<Vec3Key> keys, std::string path) {
    return addTransformTrack(TransformProperty::LocalEulerAngles, std::move(keys), std::move(path));
}

AnimationClip& AnimationClip::addFloatTrack(std::string property, std::vector<FloatKey> keys, FloatSetter set,
                                            std::string path) {
    sortKeys(keys);
    floatTracks_.push_back({std::move(path), std::move(property), std::move(keys), std::move(set)});
    return *this;
}

float AnimationClip::evaluate(const std::vector<FloatKey>& keys, float time) {
    return evaluateKeys(keys, time);
}

glm::vec3 AnimationClip::evaluate(const std::vector<Vec3Key>& keys, float time) {
    return evaluateKeys(keys, time);
}

} // namespace engine
