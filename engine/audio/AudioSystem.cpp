#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/detail/NullAudioDevice.h"
#include "engine/audio/detail/SdlAudioDevice.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

#include <cstdlib>
#include <filesystem>

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem() : device_(std::make_unique<NullAudioDevice>(mixer_)) {}

AudioSystem::~AudioSystem() {
    device_.reset();
    mixer_.stopAll();
}

AudioSystem& AudioSystem::get() {
    return Engine::current().ensureService<AudioSystem>();
}

void AudioSystem::useDevice(std::unique_ptr<AudioDevice> device) {
    device_.reset();
    device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>(mixer_);
}

namespace {

// Whether anything could play sound here: a sound card, or a sound server's socket. Without one, the
// sound libraries only fill the console with complaints before giving up.
bool anySoundOutput() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (fs::exists("/dev/snd", ec)) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(runtime) / socket, ec)) return true;
    return false;
}

} // namespace

bool AudioSystem::openSdl() {
    std::string error = "no sound card or sound server";
    auto sdl = anySoundOutput() ? SdlAudioDevice::open(mixer_, error) : nullptr;
    if (!sdl) {
        Debug::log("Audio: no sound device (" + error + "); playing silently");
        useDevice(nullptr);
        return false;
    }
    useDevice(std::move(sdl));
    return true;
}

AudioListener* AudioSystem::listener() const {
    for (auto* l : listeners_)
        if (!l->isDestroyRequested()) return l;
    return listeners_.empty() ? nullptr : listeners_.front();
}

void AudioSystem::applyGlobals() {
    mixer_.setMasterVolume(AudioListener::volume());
    mixer_.setGlobalPause(AudioListener::pause());
}

void AudioSystem::onInput() {
    // The frame's real time, not game time: a frozen game (time scale 0) still plays its music.
    applyGlobals();
    device_->update(Time::unscaledDeltaTime());
}

void AudioSystem::onRender() {
    // After LateUpdate the listener and the sources stand where they will be drawn.
    applyGlobals();
    const AudioListener* ear = listener();
    const bool hasEar = ear != nullptr;
    const glm::vec3 earAt = hasEar ? ear->transform().position() : glm::vec3(0.0f);
    for (auto* s : sources_)
        s->applyMix(hasEar, earAt);
}

void AudioSystem::addSource(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::removeSource(AudioSource& s) {
    std::erase(sources_, &s);
}

void AudioSystem::addListener(AudioListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) != listeners_.end()) return;
    // A listener on its way out (removed this frame during a hand-over) does not count.
    const auto others = std::count_if(listeners_.begin(), listeners_.end(),
                                      [](const AudioListener* x) { return !x->isDestroyRequested(); });
    listeners_.push_back(&l);
    if (others > 0)
        Debug::logWarning("Audio: " + std::to_string(others + 1) +
                          " audio listeners are enabled in the scene; there should be exactly one.");
}

void AudioSystem::removeListener(AudioListener& l) {
    std::erase(listeners_, &l);
}

} // namespace engine
