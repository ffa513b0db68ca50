#pragma once
// A sound emitter on an object: one clip that plays (and may loop), one-shots layered over it, and
// volume, pitch and distance attenuation towards the listener. Sources advance with real frame time,
// not game time, so a frozen game (time scale 0) keeps its sounds going; only AudioListener's global
// pause holds them, and then isPlaying stays true while positions stand still.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour {
public:
    ~AudioSource() override;
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = true; // plays the clip each time the source is enabled
    bool mute = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    float spatialBlend = 0.0f;  // 0: heard the same everywhere, 1: fades with distance to the listener
    float minDistance = 1.0f;   // full volume up to here, then volume falls as minDistance / distance
    float maxDistance = 500.0f; // silent beyond

    // Plays the clip from the start (or from a time set while stopped).
    void play();
    // Plays `clip` once over whatever plays, at volume × volumeScale; stop() ends it too.
    void playOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    void stop();
    void pause();
    void unPause();
    // True while the clip or a one-shot plays (paused by pause(): false).
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    void setTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    // --- used by AudioSystem once a frame ---
    void applyMix(bool hasListener, const glm::vec3& listenerPosition);

private:
    AudioMixer& mixer();
    float gain() const { return mute ? 0.0f : volume * spatialGain_; }
    float spatialGainAt(bool hasListener, const glm::vec3& listenerPosition) const;

    AudioSystem* system_ = nullptr;
    AudioMixer::VoiceId voice_ = 0;
    struct OneShot {
        AudioMixer::VoiceId id;
        float scale;
    };
    std::vector<OneShot> oneShots_;
    bool paused_ = false;
    float startTime_ = 0.0f;
    float spatialGain_ = 1.0f;
};

} // namespace engine
