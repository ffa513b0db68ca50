/*
 * Keeps the master volume and global pause as static values and passes changes on to the mixer of
 * the running engine, if there is one. Enabled listeners add themselves to the AudioSystem and
 * leave it when disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include <algorithm>

namespace engine {

namespace {
// The statics outlive engines; the running engine's mixer hears a change at once.
AudioMixer* runningMixer() {
    if (!Engine::hasCurrent()) return nullptr;
    // The engine may run without an audio system, so callers must handle a null mixer.
    auto* system = Engine::current().service<AudioSystem>();
    return system ? &system->mixer() : nullptr;
}
} // namespace

void AudioListener::setVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    if (auto* m = runningMixer()) m->setMasterVolume(volume_);
}

void AudioListener::setPause(bool p) {
    pause_ = p;
    if (auto* m = runningMixer()) m->setGlobalPause(pause_);
}

void AudioListener::OnEnable() {
    AudioSystem::get().addListener(*this);
}

void AudioListener::OnDisable() {
    AudioSystem::get().removeListener(*this);
}

} // namespace engine

using engine::AudioListener;
// Writes to these properties go through the setters, so they are clamped and reach the mixer like
// direct calls.
DT_REGISTER(AudioListener, engine::Behaviour) {
    c.staticProperty(
        "volume", [] { return AudioListener::volume(); }, [](float v) { AudioListener::setVolume(v); });
    c.staticProperty(
        "pause", [] { return AudioListener::pause(); }, [](bool p) { AudioListener::setPause(p); });
}
