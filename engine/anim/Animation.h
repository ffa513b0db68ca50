#pragma once
// The clip player: named clips on an object, played, cross-faded, queued, rewound and stopped, each
// with its own speed and time. It advances with game time in its Update (late in the frame, so
// poses are this frame's when LateUpdate runs), so a time scale of 0 holds every clip where it is.
#include "engine/anim/AnimationState.h"
#include "engine/core/Component.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animation : public Behaviour {
public:
    bool playAutomatically = true; // plays the default clip whenever the player is enabled

    // The default clip; setting it also adds it to the player under its own name.
    const AnimationClipPtr& clip() const { return clip_; }
    void setClip(AnimationClipPtr clip);
    // Adds a clip under `name` (its own name when empty); a clip of that name is replaced.
    AnimationState& addClip(AnimationClipPtr clip, std::string name = "");
    void removeClip(std::string_view name);
    std::size_t clipCount() const { return states_.size(); }

    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    // The state played last (the default clip's before anything has played).
    AnimationState* currentState();

    // Plays the default clip, or `name`, at once and stops the others. A clip already playing is not
    // rewound. False when there is no such clip.
    bool play();
    bool play(std::string_view name);
    // Fades `name` in and every other clip out over `fadeLength` seconds.
    void crossFade(std::string_view name, float fadeLength = 0.3f);
    // Plays `name` from its start once every clip now playing has finished.
    AnimationState* playQueued(std::string_view name);
    AnimationState* crossFadeQueued(std::string_view name, float fadeLength = 0.3f);
    void rewind();
    void rewind(std::string_view name);
    // Stops and rewinds.
    void stop();
    void stop(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    // Advances every playing clip by `seconds` of game time and applies the pose (Update does this).
    void step(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Queued {
        std::string name;
        float fade;
    };
    void startState(AnimationState& s, float fade);
    void finish(AnimationState& s);
    void applyPose();
    AnimationState* warnMissing(std::string_view name);

    AnimationClipPtr clip_;
    std::vector<std::unique_ptr<AnimationState>> states_;
    std::deque<Queued> queue_;
    std::string current_;
    bool autoPlayPending_ = false;
};

} // namespace engine
