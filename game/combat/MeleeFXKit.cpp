/*
 * Synthesises short hit sounds sample by sample and fits them to hit boxes. Each sound is built on
 * its first request and the same clip is returned after that.
 */
#include "game/combat/MeleeFXKit.h"

#include "engine/audio/AudioSource.h"
#include "game/characters/ActionTrigger.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace game {
namespace {

// A blow on a body: a low tone falling fast under a short slap of noise, all gone within `seconds`.
engine::AudioClipPtr thud(const char* name, float startHz, float endHz, float seconds, float slap) {
    const int rate = engine::AudioClip::kDefaultFrequency;
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(rate));
    const auto noise = engine::AudioClip::noiseBurst(seconds * 0.3f, 1.0f, 11, rate);
    std::vector<float> samples(frames);
    float phase = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        // Phase is summed step by step so the falling pitch causes no jumps in the wave. The
        // square root puts most of the fall early: the punch, from 160 to 70 Hz, is already at 115
        // a quarter of the way through.
        phase += 2.0f * std::numbers::pi_v<float> * (startHz + (endHz - startHz) * std::sqrt(t)) /
                 static_cast<float>(rate);
        // The decay leaves about 0.0025 of the level at the end, so the clip stops without a
        // click.
        const float body = std::exp(-6.0f * t) * std::sin(phase);
        // The noise covers only the first 30 percent of the clip; past its last frame it counts as
        // silence.
        const float n = i < noise->frameCount() ? noise->sample(i, 0) : 0.0f;
        samples[i] = 0.8f * ((1.0f - slap) * body + slap * n);
    }
    return engine::AudioClip::fromSamples(name, std::move(samples), 1, rate);
}

} // namespace

engine::AudioClipPtr MeleeFXKit::punchSound() {
    static const engine::AudioClipPtr clip = thud("punch hit", 160.0f, 70.0f, 0.16f, 0.45f);
    return clip;
}

engine::AudioClipPtr MeleeFXKit::kickSound() {
    static const engine::AudioClipPtr clip = thud("kick hit", 110.0f, 45.0f, 0.24f, 0.35f);
    return clip;
}

engine::AudioClipPtr MeleeFXKit::knifeSound() {
    // Mostly noise, pitched high: a cut rather than a knock.
    static const engine::AudioClipPtr clip = thud("knife hit", 900.0f, 400.0f, 0.14f, 0.8f);
    return clip;
}

void MeleeFXKit::equip(engine::GameObject& hitBox, engine::AudioClipPtr clip) {
    auto* trigger = hitBox.getComponent<ActionTrigger>();
    if (!trigger) return;
    trigger->audioClip = std::move(clip);
    auto* source = hitBox.getComponent<engine::AudioSource>();
    // A source already on the hit box is reused, and its settings are overwritten below.
    if (!source) source = hitBox.addComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1.0f;
    source->minDistance = 3.0f;
}

} // namespace game
