#pragma once
// The mixer: the voices that play, their volumes, pitch and loops, the master volume and the global
// pause, mixed into a float buffer. A device drives it: the SDL device from its audio thread, the
// null device by advancing positions with the frame. Every call is safe from either thread.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioMixer {
public:
    using VoiceId = std::uint64_t; // 0 is never a voice

    AudioMixer();

    struct VoiceSettings {
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        float startTime = 0.0f; // seconds into the clip
    };

    VoiceId play(AudioClipPtr clip, const VoiceSettings& settings);
    void stop(VoiceId id);
    void stopAll();
    void setVolume(VoiceId id, float volume);
    void setPitch(VoiceId id, float pitch);
    void setLoop(VoiceId id, bool loop);
    void setPaused(VoiceId id, bool paused);
    void setTime(VoiceId id, float seconds);

    // A voice plays until its clip ends (unless it loops) or it is stopped; a paused voice still plays.
    bool isPlaying(VoiceId id) const;
    bool isPaused(VoiceId id) const;
    float time(VoiceId id) const;
    std::size_t voiceCount() const;

    void setMasterVolume(float volume);
    float masterVolume() const;
    // While paused globally every voice holds its position and nothing is heard.
    void setGlobalPause(bool paused);
    bool globalPause() const;

    void setOutputFrequency(int frequency);
    int outputFrequency() const;

    // Moves every running voice on by `seconds` without producing sound (the null device).
    void advance(float seconds);
    // Fills `out` (interleaved, 1 or 2 channels) with the next `frames` of the mix and moves the
    // voices on by as much.
    void mix(float* out, int frames, int channels);

private:
    struct Voice {
        AudioClipPtr clip;
        double position = 0; // in clip frames
        float volume = 1, pitch = 1;
        bool loop = false, paused = false;
    };
    // False once a voice without loop has run past its end.
    static bool wrap(Voice& v);

    using Voices = std::unordered_map<VoiceId, Voice>;
    // Ends a voice; its node is kept for the next one, so starting a voice (a car's engine as it comes
    // into earshot, a crash) allocates nothing once the mixer has played as many at once.
    Voices::iterator retire(Voices::iterator it);

    mutable std::mutex mutex_;
    Voices voices_;
    std::vector<Voices::node_type> spare_;
    VoiceId nextId_ = 1;
    float master_ = 1.0f;
    bool globalPause_ = false;
    int outputFrequency_ = AudioClip::kDefaultFrequency;
};

} // namespace engine
