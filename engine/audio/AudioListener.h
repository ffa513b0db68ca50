#pragma once
// The one ear of the game: master volume and the global pause every audio source obeys.
namespace engine {

class AudioListener {
public:
    static float volume() { return volume_; }
    static void setVolume(float v);
    static bool pause() { return pause_; }
    static void setPause(bool p) { pause_ = p; }

private:
    static inline float volume_ = 1.0f;
    static inline bool pause_ = false;
};

} // namespace engine
