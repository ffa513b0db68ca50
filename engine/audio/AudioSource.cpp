/*
 * Plays a component's clip on one main voice and any number of overlapping one-shots, all living
 * in the shared mixer and known here only by id. The source joins the AudioSystem on first use
 * through mixer() and leaves it in OnDisable or the destructor. Changes to volume, pitch or loop
 * reach voices already playing when applyMix runs, which also forgets voices that have ended.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

// A source played while its object was inactive never saw OnDisable; it still lets go of the mixer.
AudioSource::~AudioSource() {
    if (!system_) return;
    stop();
    system_->removeSource(*this);
}

// Joins the system on the first call, so play works even before OnEnable. A non-null system_ means
// this source is registered.
AudioMixer& AudioSource::mixer() {
    if (!system_) {
        system_ = &AudioSystem::get();
        system_->addSource(*this);
    }
    return system_->mixer();
}

void AudioSource::OnEnable() {
    mixer();
    if (playOnAwake && clip) play();
}

void AudioSource::OnDisable() {
    stop();
    if (system_) system_->removeSource(*this);
    // Cleared so that the destructor does not remove the source again and a later mixer() call
    // registers it anew.
    system_ = nullptr;
}

float AudioSource::spatialGainAt(bool hasListener, const glm::vec3& listenerPosition) const {
    if (!hasListener || spatialBlend <= 0.0f) return 1.0f;
    const float distance = glm::length(transform().position() - listenerPosition);
    const float nearest = std::max(minDistance, 1e-3f);
    // With minDistance 2, a distance of 8 gives 2 / 8 = 0.25; at a spatialBlend of 0.5 the result
    // is 0.5 + 0.5 * 0.25 = 0.625.
    float attenuation = distance <= nearest ? 1.0f : nearest / distance;
    // The cut silences only the spatial share: at a blend of 0.5 half the gain remains.
    if (distance > maxDistance) attenuation = 0.0f;
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    return (1.0f - blend) + blend * attenuation;
}

void AudioSource::play() {
    auto& m = mixer();
    if (voice_) m.stop(voice_);
    voice_ = 0;
    paused_ = false;
    if (!clip) return;
    if (AudioSystem* s = system_; s && s->listener())
        spatialGain_ = spatialGainAt(true, s->listener()->transform().position());
    voice_ = m.play(clip, {gain(), pitch, loop, startTime_});
    // A start time set while nothing played counts for one play; the next begins at zero.
    startTime_ = 0.0f;
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) return;
    auto& m = mixer();
    // Drops finished ids here too, so rapid one-shots do not pile up between applyMix calls.
    std::erase_if(oneShots_, [&](const OneShot& o) { return !m.isPlaying(o.id); });
    if (auto id = m.play(oneShot, {gain() * volumeScale, pitch, false, 0.0f}))
        oneShots_.push_back({id, volumeScale});
}

void AudioSource::stop() {
    if (!system_) return;
    auto& m = system_->mixer();
    if (voice_) m.stop(voice_);
    for (auto& o : oneShots_)
        m.stop(o.id);
    voice_ = 0;
    oneShots_.clear();
    paused_ = false;
}

// Pauses the main voice alone; one-shots play on.
void AudioSource::pause() {
    if (!voice_ || !system_) return;
    system_->mixer().setPaused(voice_, true);
    paused_ = true;
}

void AudioSource::unPause() {
    if (!voice_ || !system_) return;
    system_->mixer().setPaused(voice_, false);
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    if (!system_) return false;
    auto& m = system_->mixer();
    // The mixer still counts a paused voice as playing, so paused_ is checked separately.
    if (voice_ && !paused_ && m.isPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& o) { return m.isPlaying(o.id); });
}

float AudioSource::time() const {
    if (system_ && voice_ && system_->mixer().isPlaying(voice_)) return system_->mixer().time(voice_);
    return startTime_;
}

void AudioSource::setTime(float seconds) {
    if (system_ && voice_ && system_->mixer().isPlaying(voice_))
        system_->mixer().setTime(voice_, seconds);
    else
        startTime_ = std::max(0.0f, seconds);
}

// Needs a registered source, as system_ is used unchecked. The spatial gain is refreshed before
// any gain() is read.
void AudioSource::applyMix(bool hasListener, const glm::vec3& listenerPosition) {
    spatialGain_ = spatialGainAt(hasListener, listenerPosition);
    auto& m = system_->mixer();
    if (voice_) {
        if (!m.isPlaying(voice_)) {
            voice_ = 0;
        } else {
            m.setVolume(voice_, gain());
            m.setPitch(voice_, pitch);
            m.setLoop(voice_, loop);
        }
    }
    std::erase_if(oneShots_, [&](const OneShot& o) { return !m.isPlaying(o.id); });
    for (auto& o : oneShots_) {
        // The scale given to playOneShot is applied again, or this update would lose it.
        m.setVolume(o.id, gain() * o.scale);
        m.setPitch(o.id, pitch);
    }
}

} // namespace engine

using engine::AudioSource;
DT_REGISTER(AudioSource, engine::Behaviour) {
    // Exposes the clip's name, or an empty string without a clip, and has no setter.
    c.property("clip", [](AudioSource& s) { return s.clip ? s.clip->name() : std::string(); });
    DT_FIELDS(c, loop, playOnAwake, mute, volume, pitch, spatialBlend, minDistance, maxDistance);
    c.property("isPlaying", [](AudioSource& s) { return s.isPlaying(); });
    c.property(
        "time", [](AudioSource& s) { return s.time(); }, [](AudioSource& s, float t) { s.setTime(t); });
    DT_OPS(c, play, stop, pause, unPause);
}
