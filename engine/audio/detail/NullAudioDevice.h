#pragma once
// The device of headless runs: nothing is heard, and voice positions follow the frame time so runs
// repeat exactly.
#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}
    const char* name() const override { return "null"; }
    void update(float unscaledSeconds) override;

private:
    AudioMixer& mixer_;
};

} // namespace engine
