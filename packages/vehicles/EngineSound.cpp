#include "packages/vehicles/EngineSound.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace packages {
namespace {

// Below this the tyres are taken to grip: the squeal's voice is let go rather than mixed at nothing.
constexpr float kSlideHeard = 0.01f;
// How much further than maxDistance the listener must go before the loops stop, so a listener on the
// edge does not start and stop them every frame.
constexpr float kEarshotMargin = 0.1f;

// Starts `clip` looping on `source` when wanted and not yet playing it, stops it when no longer wanted.
void keepLooping(engine::AudioSource& source, const engine::AudioClipPtr& clip, bool wanted) {
    wanted = wanted && clip;
    const bool playing = source.isPlaying();
    if (wanted && (!playing || source.clip != clip)) {
        source.clip = clip;
        source.loop = true;
        source.play();
    } else if (!wanted && playing) {
        source.stop();
    }
}

bool withinEarshot(bool wasAudible, float distance, float maxDistance) {
    return distance <= maxDistance * (wasAudible ? 1.0f + kEarshotMargin : 1.0f);
}

} // namespace

void EngineSound::setSounds(EngineSoundSet sounds) {
    sounds_ = std::move(sounds);
}

float EngineSound::now() {
    return engine::Time::unscaledTime();
}

engine::AudioSource* EngineSound::makeSource(engine::GameObject& holder, float maxDistanceOf) {
    auto* s = holder.addComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = 1.0f;
    s->minDistance = minDistance;
    s->maxDistance = maxDistanceOf;
    return s;
}

void EngineSound::Awake() {
    // A child of its own, so the vehicle's own AudioSource (if any) stays the one found on it.
    auto* holder = engine::GameObject::create("EngineSound", &transform());
    holder_ = holder;
    engine_ = makeSource(*holder, maxDistance);
    engineLoad_ = makeSource(*holder, maxDistance);
    squeal_ = makeSource(*holder, maxDistance);
    siren_ = makeSource(*holder, sirenMaxDistance);
    shots_ = makeSource(*holder, maxDistance);
}

float EngineSound::enginePitch() const {
    const float held = std::clamp(rpm, idleRpm, std::max(idleRpm, maxRpm));
    return held / std::max(sounds_.engineRpm, 1.0f);
}

void EngineSound::Update() {
    if (!holder_) return;
    const engine::AudioListener* ear = engine::AudioSystem::get().listener();
    if (ear) {
        const float distance = glm::length(transform().position() - ear->transform().position());
        audible_ = withinEarshot(audible_, distance, maxDistance);
        sirenAudible_ = withinEarshot(sirenAudible_, distance, sirenMaxDistance);
    } else {
        // Nothing hears the scene: the sources play unattenuated, as every source does then.
        audible_ = sirenAudible_ = true;
    }

    const bool engineOn = audible_ && rpm > 0.0f;
    keepLooping(*engine_, sounds_.engine, engineOn);
    keepLooping(*engineLoad_, sounds_.engineLoad, engineOn);
    keepLooping(*squeal_, sounds_.squeal, audible_ && sliding > kSlideHeard);
    keepLooping(*siren_, sounds_.siren, sirenAudible_ && siren);

    const float span = std::max(maxRpm - idleRpm, 1.0f);
    const float rev = std::clamp((rpm - idleRpm) / span, 0.0f, 1.0f);
    const float open = std::clamp(throttle, 0.0f, 1.0f);
    const float pitch = enginePitch();
    // The off-load note thins a little as the load layer comes in, so a full throttle is brighter
    // more than it is louder; both rise with the revs.
    engine_->pitch = engineLoad_->pitch = pitch;
    engine_->volume = volume * (0.55f + 0.25f * rev) * (1.0f - 0.35f * open);
    engineLoad_->volume = volume * open * (0.45f + 0.55f * rev);
    squeal_->volume = volume * std::clamp(sliding, 0.0f, 1.0f);
    siren_->volume = volume;

    for (auto* s : {engine_.get(), engineLoad_.get(), squeal_.get(), shots_.get()}) {
        s->minDistance = minDistance;
        s->maxDistance = maxDistance;
    }
    siren_->minDistance = minDistance;
    siren_->maxDistance = sirenMaxDistance;
}

int EngineSound::crash(float impulse) {
    if (!shots_ || sounds_.crashes.empty() || impulse < crashMinImpulse || !audible_) return -1;
    const float strength = std::clamp(
        (impulse - crashMinImpulse) / std::max(crashHeavyImpulse - crashMinImpulse, 1.0f), 0.0f, 1.0f);
    const int count = static_cast<int>(sounds_.crashes.size());
    const int index = std::min(count - 1, static_cast<int>(strength * static_cast<float>(count)));
    // One impact reports several contacts; only a heavier one than the last is let through so soon.
    if (now() - lastCrashAt_ < crashInterval && index <= lastCrash_) return -1;
    const float loudness = volume * (0.55f + 0.45f * strength);
    shots_->playOneShot(sounds_.crashes[static_cast<std::size_t>(index)], loudness);
    lastCrashAt_ = now();
    lastCrash_ = index;
    ++crashCount_;
    lastCrashVolume_ = loudness;
    return index;
}

float EngineSound::knock(const engine::Collision& collision) const {
    const engine::Rigidbody* body = gameObject().getComponent<engine::Rigidbody>();
    if (!body || body->mass() <= 0.0f) return 0.0f;
    return glm::length(collision.impulse) / body->mass();
}

void EngineSound::OnCollisionEnter(const engine::Collision& collision) {
    if (knock(collision) >= crashMinKnock) crash(glm::length(collision.impulse));
}

void EngineSound::horn() {
    if (!shots_ || !sounds_.horn || !audible_ || now() < hornUntil_) return;
    shots_->playOneShot(sounds_.horn, volume);
    hornUntil_ = now() + sounds_.horn->length();
}

void EngineSound::doorOpened() {
    if (shots_ && sounds_.doorOpen && audible_) shots_->playOneShot(sounds_.doorOpen, 0.6f * volume);
}

void EngineSound::doorClosed() {
    if (shots_ && sounds_.doorClose && audible_) shots_->playOneShot(sounds_.doorClose, 0.8f * volume);
}

void EngineSound::stopLoops() {
    for (auto* s : {engine_.get(), engineLoad_.get(), squeal_.get(), siren_.get()})
        if (s) s->stop();
}

void EngineSound::OnDisable() {
    stopLoops();
}

void EngineSound::OnDestroy() {
    if (auto* holder = holder_.get()) engine::destroy(holder);
}

} // namespace packages

using packages::EngineSound;
DT_REGISTER(EngineSound, engine::Behaviour) {
    DT_FIELDS(c, rpm, throttle, idleRpm, maxRpm, sliding, siren, volume, minDistance, maxDistance,
              sirenMaxDistance, crashMinImpulse, crashHeavyImpulse, crashInterval, crashMinKnock);
    c.property("enginePitch", [](EngineSound& s) { return s.enginePitch(); });
    c.property("audible", [](EngineSound& s) { return s.audible(); });
    c.property("crashCount", [](EngineSound& s) { return s.crashCount(); });
    c.property("lastCrashVolume", [](EngineSound& s) { return s.lastCrashVolume(); });
    c.op("crash", &EngineSound::crash);
    DT_OPS(c, horn, doorOpened, doorClosed);
    // After the controllers that write the revs and the slide this frame.
    c.executionOrder(50);
}
