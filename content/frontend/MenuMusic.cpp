#include "content/frontend/MenuMusic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {
namespace {

constexpr float kTau = 6.28318531f;

// Deterministic noise for the drums, the same every run.
struct Noise {
    std::uint32_t state = 0x2545f491u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

float midi(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// Adds `voice(t)` for `seconds` from `start` seconds into `out`.
template <class Voice> void add(std::vector<float>& out, float start, float seconds, Voice voice) {
    const auto from = static_cast<std::size_t>(start * MenuMusic::kRate);
    const auto n = static_cast<std::size_t>(seconds * MenuMusic::kRate);
    for (std::size_t i = 0; i < n && from + i < out.size(); ++i)
        out[from + i] += voice(static_cast<float>(i) / MenuMusic::kRate);
}

void kick(std::vector<float>& out, float at) {
    add(out, at, 0.28f, [](float t) {
        // A falling pitch gives the thump; the phase is the integral of the sweep.
        const float phase = kTau * (50.0f * t + 90.0f * (1.0f - std::exp(-t * 30.0f)) / 30.0f);
        return 0.9f * std::sin(phase) * std::exp(-t * 11.0f);
    });
}

void snare(std::vector<float>& out, float at, Noise& noise) {
    add(out, at, 0.18f, [&noise](float t) {
        return (0.35f * noise.next() + 0.25f * std::sin(kTau * 190.0f * t)) * std::exp(-t * 22.0f);
    });
}

void hat(std::vector<float>& out, float at, Noise& noise) {
    float last = 0.0f;
    add(out, at, 0.05f, [&noise, &last](float t) {
        // A first difference of the noise thins it to the hiss of a closed hat.
        const float n = noise.next();
        const float high = n - last;
        last = n;
        return 0.12f * high * std::exp(-t * 70.0f);
    });
}

void bass(std::vector<float>& out, float at, float seconds, float hz) {
    add(out, at, seconds, [hz, seconds](float t) {
        const float p = std::fmod(hz * t, 1.0f);
        // A softened saw: the fundamental and two partials, plucked.
        const float saw =
            std::sin(kTau * p) + 0.5f * std::sin(2.0f * kTau * p) + 0.25f * std::sin(3.0f * kTau * p);
        const float release = std::min(1.0f, (seconds - t) * 60.0f);
        return 0.32f * saw * std::exp(-t * 3.0f) * release;
    });
}

void lead(std::vector<float>& out, float at, float seconds, float hz) {
    add(out, at, seconds, [hz, seconds](float t) {
        const float p = std::fmod(hz * t, 1.0f);
        // A square with its corners rounded by a few harmonics, and a little vibrato once it sounds.
        const float wobble = 1.0f + 0.004f * std::sin(kTau * 5.5f * t) * std::min(1.0f, t * 4.0f);
        const float x = kTau * p * wobble;
        const float tone = std::sin(x) + std::sin(3.0f * x) / 3.0f + std::sin(5.0f * x) / 5.0f;
        const float attack = std::min(1.0f, t * 200.0f);
        const float release = std::min(1.0f, (seconds - t) * 40.0f);
        return 0.16f * tone * attack * release * (0.6f + 0.4f * std::exp(-t * 4.0f));
    });
}

} // namespace

std::vector<float> MenuMusic::loopSamples() {
    const float beat = beatSeconds();
    std::vector<float> out(static_cast<std::size_t>(loopSeconds() * kRate), 0.0f);
    Noise noise;
    for (int bar = 0; bar < kBars; ++bar) {
        const float barStart = static_cast<float>(bar * kBeatsPerBar) * beat;
        for (int b = 0; b < kBeatsPerBar; ++b) {
            const float at = barStart + static_cast<float>(b) * beat;
            kick(out, at);
            if (b % 2 == 1) snare(out, at, noise);
            hat(out, at + beat * 0.5f, noise);
        }
        // The bass: root on the beat, the octave on the "and" of two, the fifth leading on.
        const float root = kBassRoots[bar];
        bass(out, barStart, beat * 1.5f, root);
        bass(out, barStart + beat * 1.5f, beat * 0.5f, root * 2.0f);
        bass(out, barStart + beat * 2.0f, beat * 1.0f, root);
        bass(out, barStart + beat * 3.0f, beat * 1.0f, root * 1.4983f);
    }
    // The tune, in A minor pentatonic over the four chords: (note, start beat, length in beats).
    struct Note {
        int midi;
        float beat, length;
    };
    static constexpr Note tune[] = {
        {69, 0.0f, 1.0f},  {72, 1.0f, 0.5f},  {74, 1.5f, 0.5f},  {76, 2.0f, 1.5f},  {74, 3.5f, 0.5f},
        {72, 4.0f, 1.0f},  {69, 5.0f, 1.0f},  {72, 6.0f, 0.5f},  {69, 6.5f, 0.5f},  {67, 7.0f, 1.0f},
        {64, 8.0f, 1.0f},  {67, 9.0f, 0.5f},  {69, 9.5f, 0.5f},  {72, 10.0f, 1.5f}, {74, 11.5f, 0.5f},
        {76, 12.0f, 1.0f}, {74, 13.0f, 0.5f}, {72, 13.5f, 0.5f}, {71, 14.0f, 1.0f}, {67, 15.0f, 1.0f},
    };
    for (const Note& n : tune)
        lead(out, n.beat * beat, n.length * beat, midi(n.midi));
    // Gentle limiting keeps the loudest hits from clipping.
    for (float& s : out)
        s = std::tanh(s * 0.9f) * 0.8f;
    return out;
}

engine::AudioClipPtr MenuMusic::loop() {
    return engine::AudioClip::fromSamples("menu music", loopSamples(), 1, kRate);
}

engine::AudioClipPtr MenuMusic::click() {
    std::vector<float> out(static_cast<std::size_t>(0.06f * kRate), 0.0f);
    Noise noise;
    add(out, 0.0f, 0.06f, [&noise](float t) {
        const float body = std::sin(kTau * 1250.0f * t) * std::exp(-t * 90.0f);
        const float top = 0.3f * noise.next() * std::exp(-t * 400.0f);
        return 0.6f * (body + top);
    });
    return engine::AudioClip::fromSamples("button click", std::move(out), 1, kRate);
}

} // namespace content
