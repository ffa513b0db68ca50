/*
 * Opens SDL audio output and lets SDL's audio thread pull samples from the mixer, so update() has
 * nothing to do. open() fills an Impl step by step, and Impl's destructor undoes whatever was
 * reached, on failure as at normal shutdown. SDL gets the Impl's address as callback data, so the
 * object stays in place on the heap and only its ownership moves.
 */
#include "engine/audio/detail/SdlAudioDevice.h"
#include "engine/audio/AudioMixer.h"

#include <SDL.h>

namespace engine {

struct SdlAudioDevice::Impl {
    AudioMixer* mixer = nullptr;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    bool subsystem = false;

    ~Impl() {
        // Closing waits for the audio thread to leave the callback, so the mixer outlives every mix.
        if (device) SDL_CloseAudioDevice(device);
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static void callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<Impl*>(user);
        const int channels = self->spec.channels;
        // A frame is one sample per channel: 8192 bytes of 4-byte floats on 2 channels make 1024
        // frames.
        const int frames = bytes / static_cast<int>(sizeof(float) * channels);
        self->mixer->mix(reinterpret_cast<float*>(stream), frames, channels);
    }
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(AudioMixer& mixer, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->mixer = &mixer;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    impl->subsystem = true;
    SDL_AudioSpec want{};
    want.freq = AudioClip::kDefaultFrequency;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Impl::callback;
    want.userdata = impl.get();
    impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &impl->spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (impl->device == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Done before unpausing, since SDL may have opened the device at another rate than the one
    // asked for.
    mixer.setOutputFrequency(impl->spec.freq);
    SDL_PauseAudioDevice(impl->device, 0);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(impl)));
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlAudioDevice::~SdlAudioDevice() = default;

int SdlAudioDevice::frequency() const {
    return impl_->spec.freq;
}

} // namespace engine
