#pragma once
// The one ear of the game, a component on the camera (or the sound object between scenes), and the
// master volume and global pause every audio source obeys. A second enabled listener logs a warning.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    static float volume() { return volume_; }
    static void setVolume(float v);
    // While paused every source holds its position; sources resume where they were.
    static bool pause() { return pause_; }
    static void setPause(bool p);

    void OnEnable() override;
    void OnDisable() override;

private:
    static inline float volume_ = 1.0f;
    static inline bool pause_ = false;
};

} // namespace engine
