/*
 * Plays named clips on an object and blends those that overlap. Each clip has a state holding its
 * time, weight and fade; play and crossFade only change states, and step does the work once per
 * Update. It moves weights and times on, writes the blended pose, retires the states that have
 * ended and then, if nothing is left playing, starts a queued clip. The current clip is remembered
 * by name, so removing its state leaves no stale pointer behind.
 */
#include "engine/anim/Animation.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <map>
#include <stdexcept>

namespace engine {

void Animation::setClip(AnimationClipPtr clip) {
    clip_ = std::move(clip);
    if (clip_ && !state(clip_->name())) addClip(clip_);
    // A player enabled before it had its clip (added outside a scene build) plays it now.
    if (clip_ && autoPlayPending_ && playAutomatically && isActiveAndEnabled()) {
        // Cleared first so that a later setClip doesn't start playback again by itself.
        autoPlayPending_ = false;
        play();
    }
}

// Replaces a state of the same name, and drops its place in the queue with it. The returned
// reference survives later additions, because the list holds pointers, but ends when the name is
// removed or added again.
AnimationState& Animation::addClip(AnimationClipPtr clip, std::string name) {
    if (!clip) throw std::invalid_argument("Animation on '" + objectName() + "': addClip needs a clip");
    if (name.empty()) name = clip->name();
    removeClip(name);
    states_.push_back(std::make_unique<AnimationState>(name, std::move(clip)));
    return *states_.back();
}

void Animation::removeClip(std::string_view name) {
    std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name() == name; });
    std::erase_if(queue_, [&](const Queued& q) { return q.name == name; });
}

AnimationState* Animation::state(std::string_view name) {
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

const AnimationState* Animation::state(std::string_view name) const {
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// Falls back to the default clip's state when the remembered name has no state, and gives null
// when there is neither.
AnimationState* Animation::currentState() {
    if (auto* s = state(current_)) return s;
    return clip_ ? state(clip_->name()) : nullptr;
}

AnimationState* Animation::warnMissing(std::string_view name) {
    if (auto* s = state(name)) return s;
    Debug::logWarning("Animation on '" + objectName() + "': no clip named '" + std::string(name) +
                      "' to play.");
    return nullptr;
}

// Leaves the time alone: a state that had finished is already back at 0, while one still running
// carries on, so playing a running clip again doesn't restart it.
void Animation::startState(AnimationState& s, float fade) {
    const bool wasPlaying = s.enabled_;
    s.enabled_ = true;
    s.targetWeight_ = 1.0f;
    if (fade <= 0.0f) {
        s.weight = 1.0f;
        s.fadeRate_ = 0.0f;
    } else {
        // Only a stopped state starts from nothing. One already playing keeps its weight, so
        // asking for the same fade on each frame doesn't hold it at 0.
        if (!wasPlaying) s.weight = 0.0f;
        // Weight gained per second: a fade of 0.25 s gives 4, so 0.1 s adds 0.4.
        s.fadeRate_ = 1.0f / fade;
    }
    current_ = s.name();
}

void Animation::finish(AnimationState& s) {
    s.enabled_ = false;
    s.time = 0.0f;
    s.weight = 0.0f;
    s.fadeRate_ = 0.0f;
}

bool Animation::play() {
    if (!clip_) return false;
    return play(clip_->name());
}

// An unknown name is logged and changes nothing: what was playing goes on and the queue is kept.
bool Animation::play(std::string_view name) {
    AnimationState* s = warnMissing(name);
    if (!s) return false;
    for (auto& other : states_)
        if (other.get() != s && other->enabled_) finish(*other);
    queue_.clear();
    startState(*s, 0.0f);
    return true;
}

void Animation::crossFade(std::string_view name, float fadeLength) {
    if (fadeLength <= 0.0f) {
        play(name);
        return;
    }
    AnimationState* s = warnMissing(name);
    if (!s) return;
    for (auto& other : states_)
        if (other.get() != s && other->enabled_) {
            // The others fall from whatever weight they have, at the rate of a full fade, so one
            // at 0.5 is gone in half of fadeLength. step retires them when they reach 0.
            other->targetWeight_ = 0.0f;
            other->fadeRate_ = 1.0f / fadeLength;
        }
    queue_.clear();
    startState(*s, fadeLength);
}

// Starts at once if nothing is playing, otherwise waits until step finds every state stopped. A
// looping clip doesn't end by itself, so the wait lasts until it is stopped or faded out.
AnimationState* Animation::crossFadeQueued(std::string_view name, float fadeLength) {
    AnimationState* s = warnMissing(name);
    if (!s) return nullptr;
    if (!isPlaying()) {
        // A clip played backwards has to begin at its end; from 0, a Once clip would finish on its
        // first step.
        s->time = s->speed < 0.0f ? s->length() : 0.0f;
        crossFade(name, fadeLength);
        return s;
    }
    // Asking again each frame for the same clip keeps one place in the queue.
    const bool queued =
        std::any_of(queue_.begin(), queue_.end(), [&](const Queued& q) { return q.name == name; });
    if (!queued) queue_.push_back({std::string(name), fadeLength});
    return s;
}

AnimationState* Animation::playQueued(std::string_view name) {
    return crossFadeQueued(name, 0.0f);
}

void Animation::rewind() {
    for (auto& s : states_)
        s->time = 0.0f;
}

void Animation::rewind(std::string_view name) {
    if (auto* s = state(name)) s->time = 0.0f;
}

void Animation::stop() {
    for (auto& s : states_)
        finish(*s);
    queue_.clear();
}

// The queue is kept, unlike in the stop without a name, so if this was the last clip playing, the
// next step can start a waiting one.
void Animation::stop(std::string_view name) {
    if (auto* s = state(name)) finish(*s);
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = state(name);
    return s && s->enabled_;
}

void Animation::OnEnable() {
    if (!playAutomatically) return;
    // With no clip yet, the start is left for setClip to make.
    autoPlayPending_ = !clip_;
    if (clip_) play();
}

void Animation::OnDisable() {
    autoPlayPending_ = false;
}

void Animation::Update() {
    step(Time::deltaTime());
}

// The order matters: the pose is written before ended states are finished, because finish clears
// the time and weight that applyPose reads.
void Animation::step(float dt) {
    std::vector<AnimationState*> ended;
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled_) continue;
        if (s.fadeRate_ > 0.0f) {
            const float delta = s.fadeRate_ * dt;
            if (s.weight < s.targetWeight_)
                s.weight = std::min(s.targetWeight_, s.weight + delta);
            else
                s.weight = std::max(s.targetWeight_, s.weight - delta);
            // An exact comparison works because min and max return the target itself once it is
            // reached or passed.
            if (s.weight == s.targetWeight_) s.fadeRate_ = 0.0f;
        }
        s.time += dt * s.speed;
        // Only Once ends by time. In the other modes time runs on unbounded and sampleTime brings
        // it back into the clip.
        if (s.wrapMode == WrapMode::Once) {
            // The end pose is applied below before the clip stops, so the object rests there.
            if (s.speed >= 0.0f && s.time >= s.length()) {
                s.time = s.length();
                ended.push_back(&s);
            } else if (s.speed < 0.0f && s.time <= 0.0f) {
                s.time = 0.0f;
                ended.push_back(&s);
            }
        }
        // Retires a clip that has faded out, whatever its mode. A Once clip may already be listed
        // from reaching its end; finishing it twice does no harm.
        if (s.targetWeight_ == 0.0f && s.weight == 0.0f) ended.push_back(&s);
    }
    applyPose();
    for (auto* s : ended)
        finish(*s);
    // Tested after the ended states are finished, so a clip ending in this step lets the queued
    // one in now. The new clip's first pose is written by the next step.
    if (!queue_.empty() && !isPlaying()) {
        Queued next = std::move(queue_.front());
        queue_.pop_front();
        if (AnimationState* s = state(next.name)) {
            s->time = s->speed < 0.0f ? s->length() : 0.0f;
            if (next.fade > 0.0f)
                crossFade(next.name, next.fade);
            else
                play(next.name);
        }
    }
}

namespace {

// Maps a running time to a point inside the clip. For a clip of length 2, Loop turns 5 into 1 and
// -0.5 into 1.5, while PingPong turns 3 into 1, on its way back. The length is checked first
// because fmod by zero gives NaN.
float sampleTime(const AnimationState& s) {
    const float len = s.length();
    switch (s.wrapMode) {
    case WrapMode::Loop: {
        if (len <= 0.0f) return 0.0f;
        const float m = std::fmod(s.time, len);
        return m < 0.0f ? m + len : m;
    }
    case WrapMode::PingPong: {
        if (len <= 0.0f) return 0.0f;
        const float m = std::fmod(std::fabs(s.time), 2.0f * len);
        return m > len ? 2.0f * len - m : m;
    }
    default:
        return std::clamp(s.time, 0.0f, len);
    }
}

struct VecBlend {
    glm::vec3 sum{0.0f};
    float weight = 0.0f;
};
struct FloatBlend {
    float sum = 0.0f;
    float weight = 0.0f;
    const AnimationClip::FloatSetter* set = nullptr;
};

} // namespace

// Sums every playing clip's weighted value for each property before writing, so clips sharing a
// property average instead of overwriting one another. Weights of 1.0 and 0.5 count for two thirds
// and one third.
void Animation::applyPose() {
    std::map<std::pair<Transform*, AnimationClip::TransformProperty>, VecBlend> vectors;
    std::map<std::pair<GameObject*, std::string>, FloatBlend> floats;
    auto target = [&](const std::string& path) -> Transform* {
        // An empty path means the player's own object; a path that finds nothing gives null and
        // its track is skipped.
        return path.empty() ? &transform() : transform().find(path);
    };
    for (auto& sp : states_) {
        const AnimationState& s = *sp;
        // Skipping weights of 0 also guarantees that no sum below is divided by zero.
        if (!s.enabled_ || s.weight <= 0.0f) continue;
        const float t = sampleTime(s);
        for (auto& track : s.clip()->transformTracks())
            if (Transform* tr = target(track.path)) {
                auto& b = vectors[{tr, track.property}];
                b.sum += s.weight * AnimationClip::evaluate(track.keys, t);
                b.weight += s.weight;
            }
        for (auto& track : s.clip()->floatTracks())
            if (Transform* tr = target(track.path); tr && track.set) {
                auto& b = floats[{&tr->gameObject(), track.property}];
                b.sum += s.weight * AnimationClip::evaluate(track.keys, t);
                b.weight += s.weight;
                b.set = &track.set;
            }
    }
    using P = AnimationClip::TransformProperty;
    for (auto& [key, b] : vectors) {
        auto [tr, property] = key;
        const glm::vec3 animated = b.sum / b.weight;
        // A clip fading in over nothing else blends from the pose the object already has.
        const float w = std::min(b.weight, 1.0f);
        switch (property) {
        case P::LocalPosition:
            tr->setLocalPosition(glm::mix(tr->localPosition(), animated, w));
            break;
        case P::LocalScale:
            tr->setLocalScale(glm::mix(tr->localScale(), animated, w));
            break;
        case P::LocalEulerAngles:
            // At full weight the object's own angles are not read at all; below it, the three
            // angles are blended separately as plain numbers.
            tr->setLocalEulerAngles(w >= 1.0f ? animated : glm::mix(tr->localEulerAngles(), animated, w));
            break;
        }
    }
    // Setters can only write, so there is no present value to blend from: a lone clip at weight
    // 0.1 already sets its full value.
    for (auto& [key, b] : floats)
        (*b.set)(*key.first, b.sum / b.weight);
}

} // namespace engine

using engine::Animation;
DT_REGISTER(Animation, engine::Behaviour) {
    // Poses are this frame's when the game's LateUpdate (cameras, followers) reads them.
    c.executionOrder(10000);
    DT_FIELDS(c, playAutomatically);
    c.property("clip", [](Animation& a) {
        auto* s = a.currentState();
        return s ? s->name() : std::string();
    });
    c.property("isPlaying", [](Animation& a) { return a.isPlaying(); });
    // With no current state, this and the properties below read 0, and writes to speed or time are
    // dropped.
    c.property(
        "speed", [](Animation& a) { return a.currentState() ? a.currentState()->speed : 0.0f; },
        [](Animation& a, float v) {
            if (auto* s = a.currentState()) s->speed = v;
        });
    c.property(
        "time", [](Animation& a) { return a.currentState() ? a.currentState()->time : 0.0f; },
        [](Animation& a, float v) {
            if (auto* s = a.currentState()) s->time = v;
        });
    c.property("length", [](Animation& a) { return a.currentState() ? a.currentState()->length() : 0.0f; });
    c.property("normalizedTime",
               [](Animation& a) { return a.currentState() ? a.currentState()->normalizedTime() : 0.0f; });
    // The casts pick the overloads without arguments, since play, stop and rewind each have one
    // taking a name as well.
    c.op("play", static_cast<bool (Animation::*)()>(&Animation::play));
    c.op("stop", static_cast<void (Animation::*)()>(&Animation::stop));
    c.op("rewind", static_cast<void (Animation::*)()>(&Animation::rewind));
}
