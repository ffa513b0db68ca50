#pragma once
// The sound card through SDL2; the mix runs on SDL's audio thread.
#include "engine/audio/AudioDevice.h"

#include <memory>
#include <string>

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    // nullptr (and the reason in `error`) when no device can be opened.
    static std::unique_ptr<SdlAudioDevice> open(AudioMixer& mixer, std::string& error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const char* name() const override { return "sdl"; }
    void update(float) override {}
    int frequency() const;

private:
    struct Impl;
    explicit SdlAudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
