#pragma once
// Where the mix goes: a sound card (SdlAudioDevice) or nowhere (NullAudioDevice). Either way the
// mixer's voices keep the same playing state and positions.
#include <memory>
#include <string>

namespace engine {

class AudioMixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    // Called once a frame with the frame's real time. A device with its own clock ignores it.
    virtual void update(float unscaledSeconds) = 0;
};

} // namespace engine
