#pragma once
// How one clip plays inside an Animation player: its speed (negative plays backwards), time,
// blend weight and wrap mode. Game code sets speed and time and then plays, as a panel that closes
// plays its opening clip at speed -1 from its end.
#include "engine/anim/AnimationClip.h"

#include <string>

namespace engine {

class AnimationState {
public:
    AnimationState(std::string name, AnimationClipPtr clip)
        : wrapMode(clip->wrapMode()), name_(std::move(name)), clip_(std::move(clip)) {}

    float speed = 1.0f;
    float time = 0.0f; // seconds
    float weight = 0.0f;
    WrapMode wrapMode;

    const std::string& name() const { return name_; }
    const AnimationClipPtr& clip() const { return clip_; }
    float length() const { return clip_->length(); }
    float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
    void setNormalizedTime(float t) { time = t * length(); }
    bool enabled() const { return enabled_; }

private:
    friend class Animation;
    std::string name_;
    AnimationClipPtr clip_;
    bool enabled_ = false;
    float targetWeight_ = 1.0f;
    float fadeRate_ = 0.0f; // weight per second; 0 means no fade under way
};

} // namespace engine
