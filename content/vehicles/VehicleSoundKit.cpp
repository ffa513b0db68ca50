#include "content/vehicles/VehicleSoundKit.h"

#include "content/vehicles/VehicleSoundFilter.h"
#include "content/vehicles/VehicleSoundNoise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace content::vehicles {
namespace {

using Samples = std::vector<float>;
using Filter = VehicleSoundFilter;

constexpr int kRate = engine::AudioClip::kDefaultFrequency;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::size_t framesOf(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

double secondsAt(std::size_t frame) {
    return static_cast<double>(frame) / kRate;
}

// Filters a loop as though it had been playing for ever: a first pass leaves the filter as it stands at
// the loop's end, so the kept second pass starts where the end leaves off and the seam cannot be heard.
Samples filteredLoop(const Samples& in, Filter f) {
    for (float x : in)
        f.step(x);
    Samples out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = f.step(in[i]);
    return out;
}

Samples filtered(const Samples& in, Filter f) {
    Samples out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = f.step(in[i]);
    return out;
}

void removeMean(Samples& s) {
    double sum = 0.0;
    for (float x : s)
        sum += x;
    const auto mean = static_cast<float>(sum / static_cast<double>(std::max<std::size_t>(s.size(), 1)));
    for (float& x : s)
        x -= mean;
}

float peakOf(const Samples& s) {
    float p = 0.0f;
    for (float x : s)
        p = std::max(p, std::fabs(x));
    return p;
}

void scaleToPeak(Samples& s, float peak) {
    const float p = peakOf(s);
    if (p <= 0.0f) return;
    for (float& x : s)
        x *= peak / p;
}

void scaleToRms(Samples& s, float rms) {
    double sum = 0.0;
    for (float x : s)
        sum += double(x) * x;
    const double now = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(s.size(), 1)));
    if (now <= 0.0) return;
    for (float& x : s)
        x = static_cast<float>(x * rms / now);
}

void addScaled(Samples& to, const Samples& from, float gain) {
    for (std::size_t i = 0; i < to.size() && i < from.size(); ++i)
        to[i] += gain * from[i];
}

// A one-shot starts from silence and ends in it: a short rise, and a fade over its last `fadeSeconds`.
void shapeEnds(Samples& s, double riseSeconds, double fadeSeconds) {
    const std::size_t rise = std::max<std::size_t>(1, framesOf(riseSeconds));
    const std::size_t fade = std::max<std::size_t>(1, framesOf(fadeSeconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        float g = 1.0f;
        if (i < rise) g *= static_cast<float>(i) / static_cast<float>(rise);
        if (const std::size_t left = s.size() - 1 - i; left < fade)
            g *= static_cast<float>(left) / static_cast<float>(fade);
        s[i] *= g;
    }
}

// A loop starts from silence wherever it is turned on: it is turned round (which keeps its seam) to
// begin at the quietest rising zero crossing within its first `withinSeconds`.
Samples startAtZeroCrossing(Samples s, double withinSeconds) {
    const std::size_t reach = std::min(s.size(), framesOf(withinSeconds));
    std::size_t best = 0;
    float quietest = std::fabs(s.empty() ? 0.0f : s[0]);
    for (std::size_t i = 1; i < reach; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f && std::fabs(s[i]) < quietest) {
            quietest = std::fabs(s[i]);
            best = i;
        }
    std::rotate(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(best), s.end());
    return s;
}

engine::AudioClipPtr clip(const char* name, Samples samples) {
    return engine::AudioClip::fromSamples(name, std::move(samples), 1, kRate);
}

// ---------------------------------------------------------------------------------------------------
// Engines. A train of firing pulses (each cylinder a little different, each firing a little uneven)
// through the engine's body and the exhaust pipe's resonance, then driven into a soft clip. The loop holds
// a whole number of firings, each laid circularly, and every filter runs as a loop: the end joins the
// start exactly.

struct EngineVoice {
    float rpm;
    int cylinders;
    int firings;      // in one loop
    float pulseWidth; // of a firing, as a fraction of the time between firings
    float bodyHz;     // the train's low-pass
    float pipeHz, pipeQ, pipeMix;
    float bright; // the upper harmonics' share
    float rough;  // spread of the firings' strength
    float jitter; // spread of the firings' timing, as a fraction of the time between them
    float hiss;   // combustion noise riding on each firing
    float hissHz;
    float drive; // soft clipping: 0 clean, higher is harder
    float bias;  // the clipping's lean to one side: the rasp
    unsigned seed;
};

Samples engineLoop(const EngineVoice& v) {
    const double firingHz = VehicleSoundKit::firingHz(v.rpm, v.cylinders);
    const std::size_t frames = framesOf(v.firings / firingHz);
    const double period = static_cast<double>(frames) / v.firings;
    VehicleSoundNoise rnd(v.seed);
    std::vector<float> cylinderGain(static_cast<std::size_t>(v.cylinders));
    for (float& g : cylinderGain)
        g = 1.0f + 0.04f * rnd();

    Samples train(frames, 0.0f), pops(frames, 0.0f);
    // Each firing: a pressure step that rises within a fraction of a millisecond and dies away over
    // `pulseWidth` of the time to the next; the sharp front is what carries the note's harmonics.
    const double tau = v.pulseWidth * period, rise = 0.0003 * kRate;
    const auto reach = static_cast<std::size_t>(8.0 * tau) + 2;
    for (int k = 0; k < v.firings; ++k) {
        const float strength =
            cylinderGain[static_cast<std::size_t>(k % v.cylinders)] * (1.0f + v.rough * rnd());
        const double at = k * period + v.jitter * period * rnd() + period; // never before the start
        const auto first = static_cast<std::size_t>(std::ceil(at));
        for (std::size_t j = 0; j < reach; ++j) {
            const double d = static_cast<double>(first + j) - at;
            const auto g = static_cast<float>((1.0 - std::exp(-d / rise)) * std::exp(-d / tau));
            const std::size_t i = (first + j) % frames;
            train[i] += strength * g;
            pops[i] += strength * g * rnd();
        }
    }
    removeMean(train);

    // The parts are mixed by their loudness (RMS), so each weight says how much of the sound it makes.
    Samples body = filteredLoop(filteredLoop(train, Filter::lowPass(v.bodyHz)), Filter::lowPass(v.bodyHz));
    Samples pipe = filteredLoop(train, Filter::bandPass(v.pipeHz, v.pipeQ));
    // The upper harmonics on their own: what keeps the note audible on a phone's small speaker.
    Samples bright = filteredLoop(filteredLoop(body, Filter::highPass(700.0)), Filter::highPass(700.0));
    Samples hiss = filteredLoop(pops, Filter::bandPass(v.hissHz, 1.2));
    for (Samples* part : {&body, &pipe, &bright, &hiss})
        scaleToRms(*part, 1.0f);
    Samples out = body;
    addScaled(out, pipe, v.pipeMix);
    addScaled(out, bright, v.bright);
    addScaled(out, hiss, v.hiss);
    scaleToPeak(out, 1.0f);
    if (v.drive > 0.0f) {
        // A soft clip, with a square term for the even harmonics of an engine working hard.
        const float full = std::tanh(v.drive);
        for (float& x : out) {
            const float t = std::tanh(v.drive * x) / full;
            x = t + v.bias * t * t;
        }
    }
    removeMean(out);
    // The loops are matched in loudness, not in peaks, so the load layer adds what its weight says.
    scaleToRms(out, 0.25f);
    if (peakOf(out) > 0.9f) scaleToPeak(out, 0.9f);
    return startAtZeroCrossing(std::move(out), period / kRate);
}

EngineVoice carVoice() {
    return {.rpm = VehicleSoundKit::kCarEngineRpm,
            .cylinders = VehicleSoundKit::kCarCylinders,
            .firings = 80,
            .pulseWidth = 0.22f,
            .bodyHz = 1500.0f,
            .pipeHz = 190.0f,
            .pipeQ = 2.5f,
            .pipeMix = 0.6f,
            .bright = 0.6f,
            .rough = 0.08f,
            .jitter = 0.01f,
            .hiss = 0.35f,
            .hissHz = 1400.0f,
            .drive = 1.2f,
            .bias = 0.1f,
            .seed = 41};
}

EngineVoice bikeVoice() {
    return {.rpm = VehicleSoundKit::kBikeEngineRpm,
            .cylinders = VehicleSoundKit::kBikeCylinders,
            .firings = 160,
            .pulseWidth = 0.15f,
            .bodyHz = 3200.0f,
            .pipeHz = 420.0f,
            .pipeQ = 3.0f,
            .pipeMix = 0.6f,
            .bright = 0.9f,
            .rough = 0.1f,
            .jitter = 0.012f,
            .hiss = 0.5f,
            .hissHz = 2600.0f,
            .drive = 2.6f,
            .bias = 0.35f,
            .seed = 57};
}

// On load the same firings (the same seed) come harder through a more open exhaust: brighter, rougher.
EngineVoice underLoad(EngineVoice v) {
    v.bodyHz *= 1.8f;
    v.pipeMix *= 1.3f;
    v.bright *= 1.6f;
    v.hiss *= 1.7f;
    v.drive += 1.0f;
    v.bias += 0.1f;
    return v;
}

// ---------------------------------------------------------------------------------------------------
// The tyres' squeal: a screech whose pitch wavers with the rubber's judder, as a tone and as a narrow
// band of noise around it. Every wavering completes whole cycles in the loop.

Samples squealLoop() {
    constexpr double seconds = 2.0, centreHz = 1150.0;
    const std::size_t frames = framesOf(seconds);
    VehicleSoundNoise rnd(73);
    Samples noise(frames);
    for (float& x : noise)
        x = rnd();

    auto pitchAt = [&](std::size_t i) {
        const double t = secondsAt(i);
        return centreHz * (1.0 + 0.06 * std::sin(kTwoPi * 3.0 * t) + 0.03 * std::sin(kTwoPi * 7.0 * t + 1.0));
    };
    Samples band(frames);
    Filter f = Filter::bandPass(centreHz, 9.0);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < frames; ++i) {
            f.tune(pitchAt(i), 9.0);
            band[i] = f.step(noise[i]);
        }
    scaleToPeak(band, 1.0f);

    Samples out(frames);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = secondsAt(i);
        const double judder = 0.8 + 0.2 * std::sin(kTwoPi * 5.0 * t);
        const double tone = std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase);
        out[i] = static_cast<float>(judder * (0.45 * tone + 0.8 * band[i]));
        phase = std::fmod(phase + kTwoPi * pitchAt(i) / kRate, kTwoPi);
    }
    removeMean(out);
    scaleToPeak(out, 0.7f);
    return startAtZeroCrossing(std::move(out), 0.02);
}

// ---------------------------------------------------------------------------------------------------
// The siren: two notes a fourth apart, each a whole number of cycles long, in a square-ish wave with
// its odd harmonics (what a siren's horn speaker makes of an electronic tone), softened at the top.

Samples sirenLoop() {
    const std::size_t noteFrames = framesOf(VehicleSoundKit::kSirenNoteSeconds);
    Samples out(2 * noteFrames);
    for (int note = 0; note < 2; ++note) {
        const double hz = note == 0 ? VehicleSoundKit::kSirenLowHz : VehicleSoundKit::kSirenHighHz;
        for (std::size_t i = 0; i < noteFrames; ++i) {
            const double phase = kTwoPi * hz * secondsAt(i);
            double s = 0.0;
            for (int n = 1; n * hz < 6000.0; n += 2)
                s += std::sin(n * phase) / n;
            out[static_cast<std::size_t>(note) * noteFrames + i] = static_cast<float>(s);
        }
    }
    out = filteredLoop(out, Filter::lowPass(3200.0));
    Samples horn = filteredLoop(out, Filter::bandPass(1800.0, 1.5));
    addScaled(out, horn, 0.5f);
    removeMean(out);
    scaleToPeak(out, 0.75f);
    return startAtZeroCrossing(std::move(out), 0.02);
}

// ---------------------------------------------------------------------------------------------------
// The horn: notes in a buzzy, reedy wave (a diaphragm's), with a little sag as it sounds up.

Samples hornSound(std::initializer_list<double> notesHz, double seconds, double formantHz) {
    const std::size_t frames = framesOf(seconds);
    Samples out(frames, 0.0f);
    for (double hz : notesHz) {
        double phase = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = secondsAt(i);
            double s = 0.0;
            for (int n = 1; n * hz < 7000.0; ++n)
                s += std::sin(n * phase) / std::pow(n, 0.8);
            out[i] += static_cast<float>(s);
            const double sag = 1.0 - 0.03 * std::exp(-t / 0.02);
            phase += kTwoPi * hz * sag / kRate;
        }
    }
    Samples bright = filtered(out, Filter::bandPass(formantHz, 2.0));
    out = filtered(out, Filter::lowPass(3500.0));
    addScaled(out, bright, 0.8f);
    removeMean(out);
    shapeEnds(out, 0.008, 0.06);
    scaleToPeak(out, 0.8f);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Crashes: a thud of the bodies meeting, the crunch of metal folding (crackles ringing in the panels'
// modes), and for the big ones glass breaking and tinkling down.

struct CrashRecipe {
    double seconds;
    double thudHz, thud;
    double crunchSeconds, crunch;
    double glass;
    float peak;
    unsigned seed;
};

Samples crashSound(const CrashRecipe& r) {
    const std::size_t frames = framesOf(r.seconds);
    VehicleSoundNoise rnd(r.seed);
    Samples thud(frames), crackle(frames), glass(frames, 0.0f), noise(frames);
    for (float& x : noise)
        x = rnd();

    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = secondsAt(i);
        thud[i] = static_cast<float>(std::exp(-t / 0.09) * std::sin(phase));
        phase += kTwoPi * r.thudHz * (1.0 + 0.6 * std::exp(-t / 0.03)) / kRate;
    }
    Samples knock = filtered(noise, Filter::lowPass(320.0));
    for (std::size_t i = 0; i < frames; ++i)
        knock[i] *= static_cast<float>(std::exp(-secondsAt(i) / 0.05));
    scaleToPeak(knock, 1.0f);
    addScaled(thud, knock, 0.6f);

    // Crackles thin out as the metal stops moving; between them, a rasp of scraping.
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = secondsAt(i);
        const double live = std::exp(-t / r.crunchSeconds);
        if (rnd.unit() < 0.02 * live) crackle[i] += rnd() * static_cast<float>(0.5 + 0.5 * live);
        crackle[i] += 0.06f * static_cast<float>(live) * noise[i];
    }
    Samples metal(frames, 0.0f);
    for (double mode : {520.0, 1180.0, 1930.0, 2870.0, 4100.0})
        addScaled(metal, filtered(crackle, Filter::bandPass(mode * (0.95 + 0.1 * rnd.unit()), 28.0)), 1.0f);
    addScaled(metal, filtered(crackle, Filter::highPass(900.0)), 0.35f);
    scaleToPeak(metal, 1.0f);

    if (r.glass > 0.0) {
        // The pane gives at once (a bright burst), then pieces fall and ring for a while.
        Samples burst = filtered(noise, Filter::highPass(3500.0));
        for (std::size_t i = 0; i < frames; ++i)
            glass[i] += burst[i] * static_cast<float>(std::exp(-secondsAt(i) / 0.04));
        const int pieces = static_cast<int>(45 * r.glass);
        for (int p = 0; p < pieces; ++p) {
            const double at = 0.01 + 0.6 * r.seconds * std::pow(rnd.unit(), 1.8);
            const double hz = 2600.0 + 4800.0 * rnd.unit();
            const double decay = 0.012 + 0.03 * rnd.unit();
            const double level = (0.3 + 0.7 * rnd.unit()) * std::exp(-at / (0.4 * r.seconds));
            const std::size_t start = framesOf(at);
            for (std::size_t i = start; i < frames && i < start + framesOf(6 * decay); ++i) {
                const double t = secondsAt(i - start);
                const double ring = std::sin(kTwoPi * hz * t) + 0.5 * std::sin(kTwoPi * hz * 2.31 * t + 0.7);
                glass[i] += static_cast<float>(level * std::exp(-t / decay) * ring);
            }
        }
        scaleToPeak(glass, 1.0f);
    }

    Samples out(frames, 0.0f);
    addScaled(out, thud, static_cast<float>(r.thud));
    addScaled(out, metal, static_cast<float>(r.crunch));
    addScaled(out, glass, static_cast<float>(0.5 * r.glass));
    for (float& x : out)
        x = std::tanh(1.4f * x);
    removeMean(out);
    shapeEnds(out, 0.001, std::min(0.15, 0.3 * r.seconds));
    scaleToPeak(out, r.peak);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// The explosion: a falling boom under a blast of noise whose brightness dies fast while its rumble goes
// on, with debris crackling in the tail.

Samples explosionSound() {
    constexpr double seconds = 3.2;
    const std::size_t frames = framesOf(seconds);
    VehicleSoundNoise rnd(97);
    Samples noise(frames), out(frames, 0.0f);
    for (float& x : noise)
        x = rnd();

    double phase = 0.0;
    Filter blastFilter = Filter::lowPass(4000.0);
    Filter rumbleFilter = Filter::lowPass(120.0);
    Filter debrisFilter = Filter::bandPass(1500.0, 3.0);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = secondsAt(i);
        const double boom = std::exp(-t / 0.35) * std::sin(phase);
        phase += kTwoPi * (28.0 + 42.0 * std::exp(-t / 0.25)) / kRate;
        blastFilter.tune(150.0 + 3850.0 * std::exp(-t / 0.4), 0.7);
        const double blast =
            blastFilter.step(noise[i]) * (0.6 * std::exp(-t / 0.15) + 0.4 * std::exp(-t / 1.1));
        const double rumble = rumbleFilter.step(noise[i]) * std::exp(-t / 1.2);
        const double debrisLive = std::exp(-t / 0.8);
        const float spark = rnd.unit() < 0.004 * debrisLive ? rnd() : 0.0f;
        const double debris = debrisFilter.step(spark) * debrisLive;
        out[i] = static_cast<float>(1.0 * boom + 1.6 * blast + 3.0 * rumble + 2.0 * debris);
    }
    for (float& x : out)
        x = std::tanh(1.5f * x);
    removeMean(out);
    shapeEnds(out, 0.003, 0.3);
    scaleToPeak(out, 0.95f);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Doors: the latch's click, and for a closing door the thunk of the door in its frame before it.

Samples latchClick(std::size_t frames, std::size_t at, VehicleSoundNoise& rnd) {
    Samples s(frames, 0.0f);
    for (std::size_t i = at; i < frames && i < at + framesOf(0.004); ++i)
        s[i] = rnd() * static_cast<float>(std::exp(-secondsAt(i - at) / 0.0008));
    Samples a = filtered(s, Filter::bandPass(3000.0, 4.0)), b = filtered(s, Filter::bandPass(1800.0, 5.0));
    addScaled(a, b, 0.7f);
    scaleToPeak(a, 1.0f);
    return a;
}

Samples doorSound(bool closing) {
    const std::size_t frames = framesOf(closing ? 0.3 : 0.2);
    VehicleSoundNoise rnd(closing ? 131 : 137);
    Samples out(frames, 0.0f);
    if (closing) {
        Samples noise(frames);
        for (float& x : noise)
            x = rnd();
        Samples knock = filtered(noise, Filter::lowPass(400.0));
        scaleToPeak(knock, 1.0f);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = secondsAt(i);
            out[i] = static_cast<float>(std::exp(-t / 0.05) * std::sin(kTwoPi * 95.0 * t) +
                                        0.5 * std::exp(-t / 0.03) * knock[i]);
        }
        addScaled(out, latchClick(frames, framesOf(0.008), rnd), 0.45f);
    } else {
        addScaled(out, latchClick(frames, framesOf(0.005), rnd), 1.0f);
        addScaled(out, latchClick(frames, framesOf(0.045), rnd), 0.6f);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = secondsAt(i);
            out[i] += static_cast<float>(0.3 * std::exp(-t / 0.02) * std::sin(kTwoPi * 150.0 * t));
        }
    }
    removeMean(out);
    shapeEnds(out, 0.0005, 0.03);
    scaleToPeak(out, closing ? 0.7f : 0.5f);
    return out;
}

} // namespace

engine::AudioClipPtr VehicleSoundKit::carEngine() {
    static const auto made = clip("car engine", engineLoop(carVoice()));
    return made;
}

engine::AudioClipPtr VehicleSoundKit::carEngineLoad() {
    static const auto made = clip("car engine load", engineLoop(underLoad(carVoice())));
    return made;
}

engine::AudioClipPtr VehicleSoundKit::bikeEngine() {
    static const auto made = clip("bike engine", engineLoop(bikeVoice()));
    return made;
}

engine::AudioClipPtr VehicleSoundKit::bikeEngineLoad() {
    static const auto made = clip("bike engine load", engineLoop(underLoad(bikeVoice())));
    return made;
}

engine::AudioClipPtr VehicleSoundKit::squeal() {
    static const auto made = clip("tyre squeal", squealLoop());
    return made;
}

engine::AudioClipPtr VehicleSoundKit::siren() {
    static const auto made = clip("siren", sirenLoop());
    return made;
}

engine::AudioClipPtr VehicleSoundKit::horn() {
    // Two horns together, as cars carry them: F sharp and A sharp.
    static const auto made = clip("horn", hornSound({370.0, 466.0}, 0.55, 2000.0));
    return made;
}

engine::AudioClipPtr VehicleSoundKit::bikeHorn() {
    static const auto made = clip("bike horn", hornSound({520.0}, 0.35, 2600.0));
    return made;
}

const std::vector<engine::AudioClipPtr>& VehicleSoundKit::crashes() {
    static const std::vector<engine::AudioClipPtr> made = {
        clip("crash knock", crashSound({0.35, 95.0, 1.0, 0.04, 0.25, 0.0, 0.45f, 201})),
        clip("crash dent", crashSound({0.6, 80.0, 1.0, 0.12, 0.6, 0.0, 0.6f, 202})),
        clip("crash smash", crashSound({0.95, 68.0, 1.0, 0.25, 0.8, 0.4, 0.78f, 203})),
        clip("crash wreck", crashSound({1.6, 55.0, 1.0, 0.45, 0.9, 1.0, 0.92f, 204})),
    };
    return made;
}

engine::AudioClipPtr VehicleSoundKit::explosion() {
    static const auto made = clip("explosion", explosionSound());
    return made;
}

engine::AudioClipPtr VehicleSoundKit::doorOpen() {
    static const auto made = clip("door open", doorSound(false));
    return made;
}

engine::AudioClipPtr VehicleSoundKit::doorClose() {
    static const auto made = clip("door close", doorSound(true));
    return made;
}

packages::EngineSoundSet VehicleSoundKit::carSounds() {
    return {.engine = carEngine(),
            .engineLoad = carEngineLoad(),
            .engineRpm = kCarEngineRpm,
            .squeal = squeal(),
            .siren = siren(),
            .horn = horn(),
            .crashes = crashes(),
            .doorOpen = doorOpen(),
            .doorClose = doorClose()};
}

packages::EngineSoundSet VehicleSoundKit::bikeSounds() {
    return {.engine = bikeEngine(),
            .engineLoad = bikeEngineLoad(),
            .engineRpm = kBikeEngineRpm,
            .squeal = squeal(),
            .siren = siren(),
            .horn = bikeHorn(),
            .crashes = crashes(),
            .doorOpen = nullptr,
            .doorClose = nullptr};
}

} // namespace content::vehicles
