// The vehicles' synthesised sounds: loops that join without a click, engine notes at the pitch of their
// revs, a siren of two notes, crashes that grow with the blow, one-shots that start and end in silence;
// and a car driving with them allocates nothing frame after frame.
#include "bench/AllocCounter.h"
#include "content/vehicles/VehicleSoundKit.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "packages/vehicles/EngineSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using content::vehicles::VehicleSoundKit;
using engine::AudioClipPtr;

// Also the number of frames in a second, so kRate / 10 below is a tenth of a second of sound.
constexpr int kRate = engine::AudioClip::kDefaultFrequency;

// Wraps past the end, so a clip can be read as the endless loop it is played as. Only the first
// channel is read.
float at(const engine::AudioClip& clip, std::size_t i) {
    return clip.sample(i % clip.frameCount(), 0);
}

// The largest bend (second difference) where the end runs into the start, against the bends inside
// the clip: a click is a bend the clip itself never makes.
struct Seam {
    float bend = 0.0f;       // the larger of the two second differences across the join
    float insideBend = 0.0f; // the 99.9th percentile of those within the clip
};

Seam seamOf(const engine::AudioClip& clip) {
    const std::size_t n = clip.frameCount();
    auto bendAt = [&](std::size_t i) {
        // The neighbour before is written i + n - 1 because i - 1 would wrap round at an unsigned
        // 0. Samples on a straight line, 0.1, 0.2, 0.3, bend by 0, while a jump such as 0, 0, 1
        // bends by 1.
        return std::fabs(at(clip, i + n - 1) - 2.0f * at(clip, i) + at(clip, i + 1));
    };
    std::vector<float> inside;
    // The first and last frames are left out: their bends reach across the join. A clip needs
    // three frames or more for anything to be left.
    for (std::size_t i = 1; i + 1 < n; ++i)
        inside.push_back(bendAt(i));
    std::sort(inside.begin(), inside.end());
    Seam s;
    // Two bends touch the join: the one centred on the first frame, which looks back at the last,
    // and the one centred on the last, which looks ahead to the first.
    s.bend = std::max(bendAt(0), bendAt(n - 1));
    // Of 48000 sorted bends this picks index 47952, leaving 47 above it, so a few stray sharp
    // spots inside the clip cannot excuse a click at the join.
    s.insideBend = inside[inside.size() * 999 / 1000];
    return s;
}

// The fundamental of `count` frames from `from` on, by autocorrelation over periods of loHz..hiHz: the
// shortest period whose match comes close to the best one (a longer one repeats it whole).
float fundamentalHz(const engine::AudioClip& clip, std::size_t from, std::size_t count, float loHz,
                    float hiHz) {
    // A high note has a short period, so hiHz sets the smallest lag. At 44100 frames a second, 20
    // to 400 Hz means lags from 2205 down to 110.
    const auto minLag = static_cast<std::size_t>(kRate / hiHz);
    const auto maxLag = static_cast<std::size_t>(kRate / loHz);
    std::vector<double> r(maxLag + 2, 0.0);
    double energy = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        energy += double(at(clip, from + i)) * at(clip, from + i);
    // Goes one lag beyond each limit, since the peak test below compares a lag with both
    // neighbours. That is why r has maxLag + 2 places.
    for (std::size_t lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i < count; ++i)
            sum += double(at(clip, from + i)) * at(clip, from + i + lag);
        // Divided by the window's own energy, a perfect repeat scores about 1 at any loudness. The
        // window must hold some sound, or there is nothing to divide by.
        r[lag] = sum / energy;
    }
    const double best =
        *std::max_element(r.begin() + static_cast<long>(minLag), r.begin() + static_cast<long>(maxLag) + 1);
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        // Takes the first local peak within 15 percent of the best. A note with a period of 100
        // frames matches at 200 and 300 as well, perhaps a little better, and taking the best
        // would then report it an octave or more too low.
        if (r[lag] < 0.85 * best || r[lag] < r[lag - 1] || r[lag] < r[lag + 1]) continue;
        // A parabola through the peak and its neighbours places it between samples.
        const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
        // The shift goes towards the higher neighbour: 0.8, 1.0, 0.9 gives -0.05 / -0.3, about
        // +0.17 of a frame. Three equal values have no top, so they give no shift.
        const double shift = (a - 2 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
        return static_cast<float>(kRate / (double(lag) + shift));
    }
    // No peak in the range. Zero matches no expected pitch, so the tests treat it as a miss.
    return 0.0f;
}

float peakOf(const engine::AudioClip& clip, std::size_t from, std::size_t to) {
    float p = 0.0f;
    // An end beyond the clip is cut to its length, and an empty stretch gives 0.
    for (std::size_t i = from; i < to && i < clip.frameCount(); ++i)
        p = std::max(p, std::fabs(clip.sample(i, 0)));
    return p;
}

// A sum and not an average, so a longer clip of the same loudness has more. The crash test uses it
// so, and the rms check divides by the frame count itself.
double energyOf(const engine::AudioClip& clip) {
    double e = 0.0;
    for (float x : clip.samples())
        e += double(x) * x;
    return e;
}

// How much of the sound lies in its fast wiggles: the first difference against the signal.
double brightnessOf(const engine::AudioClip& clip) {
    double d = 0.0;
    for (std::size_t i = 1; i < clip.frameCount(); ++i) {
        const double step = clip.sample(i, 0) - clip.sample(i - 1, 0);
        d += step * step;
    }
    // Dividing by the energy takes loudness out: a clip played twice as loud gives the same
    // figure.
    return std::sqrt(d / energyOf(clip));
}

// A clip with a label for failure messages. In spite of the name it carries the one-shots too.
struct Loop {
    const char* what;
    AudioClipPtr clip;
};

std::vector<Loop> loops() {
    return {{"car engine", VehicleSoundKit::carEngine()},
            {"car engine load", VehicleSoundKit::carEngineLoad()},
            {"bike engine", VehicleSoundKit::bikeEngine()},
            {"bike engine load", VehicleSoundKit::bikeEngineLoad()},
            {"squeal", VehicleSoundKit::squeal()},
            {"siren", VehicleSoundKit::siren()}};
}

std::vector<Loop> oneShots() {
    std::vector<Loop> all = {{"horn", VehicleSoundKit::horn()},
                             {"bike horn", VehicleSoundKit::bikeHorn()},
                             {"explosion", VehicleSoundKit::explosion()},
                             {"door open", VehicleSoundKit::doorOpen()},
                             {"door close", VehicleSoundKit::doorClose()}};
    // The crashes share one label here, so tests that must tell them apart trace the clip's own
    // name.
    for (const auto& c : VehicleSoundKit::crashes())
        all.push_back({"crash", c});
    return all;
}

// Limits that hold for loops and one-shots alike: mono at the default rate, a peak from 0.4 to
// 0.95, audible on the whole and centred on zero.
TEST(VehicleSoundKit, EveryClipIsCleanAndLoudEnoughWithoutClipping) {
    auto all = loops();
    for (const auto& s : oneShots())
        all.push_back(s);
    for (const auto& [what, clip] : all) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), kRate);
        double sum = 0.0;
        for (float x : clip->samples()) {
            // Stops at the first bad sample, since a single NaN would make the sums and averages
            // below meaningless.
            ASSERT_TRUE(std::isfinite(x));
            sum += x;
        }
        const float peak = peakOf(*clip, 0, clip->frameCount());
        const auto rms = static_cast<float>(std::sqrt(energyOf(*clip) / double(clip->frameCount())));
        EXPECT_LE(peak, 0.95f);
        EXPECT_GE(peak, 0.4f);
        EXPECT_GT(rms, 0.02f) << "not silence";
        EXPECT_LT(std::fabs(sum / double(clip->frameCount())), 0.01) << "no offset from silence";
    }
    // The pointers are compared, not the samples, so this fails if a second call builds a new
    // clip.
    EXPECT_EQ(VehicleSoundKit::carEngine(), VehicleSoundKit::carEngine()) << "made once and shared";
    EXPECT_EQ(VehicleSoundKit::crashes().front(), VehicleSoundKit::crashes().front());
}

// Each loop is held to its own roughness, so a harsh clip may bend more at the join than a smooth
// one.
TEST(VehicleSoundKit, TheLoopsJoinEndToStartWithoutAClick) {
    for (const auto& [what, clip] : loops()) {
        SCOPED_TRACE(what);
        EXPECT_GE(clip->length(), 1.0f) << "long enough not to be heard repeating";
        const Seam s = seamOf(*clip);
        EXPECT_LE(s.bend, s.insideBend) << "the join bends as the clip itself does";
        EXPECT_LT(std::fabs(at(*clip, 0)), 0.03f) << "turned on, it starts from (almost) silence";
    }
    // The measure finds a seam where there is one: a tone that stops mid-cycle.
    const auto broken = engine::AudioClip::tone(100.25f, 1.0f, 0.8f);
    // A second holds 100.25 cycles, so the end is a quarter cycle out of step with the start. If
    // this passed as smooth, the checks above would prove nothing.
    const Seam s = seamOf(*broken);
    EXPECT_GT(s.bend, 3.0f * s.insideBend);
}

// The pitch is measured from the samples and compared with the firing rate worked out from revs
// and cylinders, so a clip and its rpm constant cannot drift apart unnoticed.
TEST(VehicleSoundKit, EachEngineSoundsTheFiringsOfItsRevs) {
    struct Case {
        const char* what;
        AudioClipPtr clip;
        float rpm;
        int cylinders;
    };
    const float car = VehicleSoundKit::kCarEngineRpm, bike = VehicleSoundKit::kBikeEngineRpm;
    const int carCylinders = VehicleSoundKit::kCarCylinders, bikeCylinders = VehicleSoundKit::kBikeCylinders;
    const Case cases[] = {{"car", VehicleSoundKit::carEngine(), car, carCylinders},
                          {"car on load", VehicleSoundKit::carEngineLoad(), car, carCylinders},
                          {"bike", VehicleSoundKit::bikeEngine(), bike, bikeCylinders},
                          {"bike on load", VehicleSoundKit::bikeEngineLoad(), bike, bikeCylinders}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float expected = VehicleSoundKit::firingHz(c.rpm, c.cylinders);
        // Listens to a quarter of a second, starting a tenth in. At 66.7 Hz that holds over
        // sixteen firings, enough for the repeats to stand out.
        const float measured = fundamentalHz(*c.clip, kRate / 10, kRate / 4, 20.0f, 400.0f);
        EXPECT_NEAR(measured, expected, 0.02f * expected);
    }
    // 2000 turns a minute are 33.33 a second. In a four-stroke each cylinder fires every second
    // turn, so four give two firings a turn, 66.67 Hz.
    EXPECT_NEAR(VehicleSoundKit::firingHz(2000.0f, 4), 66.6667f, 1e-3f) << "two firings a turn";
    EXPECT_GT(VehicleSoundKit::firingHz(bike, bikeCylinders),
              1.5f * VehicleSoundKit::firingHz(car, carCylinders))
        << "the bike's note is the higher";
    EXPECT_GT(brightnessOf(*VehicleSoundKit::carEngineLoad()),
              1.2 * brightnessOf(*VehicleSoundKit::carEngine()))
        << "on load the note is brighter";
    EXPECT_GT(brightnessOf(*VehicleSoundKit::bikeEngine()), 1.2 * brightnessOf(*VehicleSoundKit::carEngine()))
        << "the bike rasps";
}

// Reads the siren as a row of notes, 0 for low and 1 for high, and then checks the pattern of the
// row.
TEST(VehicleSoundKit, TheSirenAlternatesBetweenItsTwoNotes) {
    const auto siren = VehicleSoundKit::siren();
    const float low = VehicleSoundKit::kSirenLowHz, high = VehicleSoundKit::kSirenHighHz;
    EXPECT_GE(low, 300.0f);
    EXPECT_LE(high, 1600.0f);
    EXPECT_GT(high / low, 1.25f) << "two notes a listener tells apart";
    // The note heard in each twentieth of a second of the loop.
    std::vector<int> notes;
    const std::size_t window = 1024, step = kRate / 20;
    // The last windows may run over the clip's end: at() carries them on into the start, as the
    // loop would play.
    for (std::size_t from = 0; from < siren->frameCount(); from += step) { // round the loop
        const float hz = fundamentalHz(*siren, from, window, 250.0f, 1600.0f);
        // The 3 percent bands cannot overlap: with the notes at least 1.25 apart, the low band
        // ends at 1.03 times the low note and the high one starts above 1.21 times it.
        const bool isLow = std::fabs(hz - low) < 0.03f * low, isHigh = std::fabs(hz - high) < 0.03f * high;
        if (!isLow && !isHigh) continue; // a window across a change of note
        notes.push_back(isLow ? 0 : 1);
    }
    // Twenty windows a twentieth of a second apart: at least a second of clear notes before the
    // pattern is judged.
    ASSERT_GE(notes.size(), 20u);
    int changes = 0; // round the loop, the last window before the first
    for (std::size_t i = 0; i < notes.size(); ++i)
        changes += notes[i] != notes[(i + notes.size() - 1) % notes.size()] ? 1 : 0;
    EXPECT_EQ(changes, 2) << "low, then high, then round again";
    const auto lows = std::count(notes.begin(), notes.end(), 0);
    EXPECT_NEAR(double(lows) / double(notes.size()), 0.5, 0.1) << "each note held as long";
}

// Follows the pitch in steps of a tenth of a second and keeps the lowest and highest. A window
// without a clear pitch gives 0 and fails the lower limit.
TEST(VehicleSoundKit, TheSquealIsAHighScreechThatWavers) {
    const auto squeal = VehicleSoundKit::squeal();
    float lo = 1e9f, hi = 0.0f;
    for (std::size_t from = 0; from + 2048 < squeal->frameCount(); from += kRate / 10) {
        const float hz = fundamentalHz(*squeal, from, 2048, 600.0f, 3000.0f);
        lo = std::min(lo, hz);
        hi = std::max(hi, hz);
    }
    EXPECT_GT(lo, 900.0f);
    EXPECT_LT(hi, 1500.0f);
    // A ratio of 1.06 is about one semitone between the lowest and highest pitch.
    EXPECT_GT(hi / lo, 1.06f) << "its pitch wavers";
}

// The list's order is part of its contract: it runs from the lightest blow to the heaviest, each
// clip longer and stronger than the one before.
TEST(VehicleSoundKit, CrashesGrowWithTheBlowAndTheBiggestBreakGlass) {
    const auto& crashes = VehicleSoundKit::crashes();
    ASSERT_EQ(crashes.size(), 4u);
    for (std::size_t i = 1; i < crashes.size(); ++i) {
        SCOPED_TRACE(crashes[i]->name());
        EXPECT_GT(crashes[i]->length(), crashes[i - 1]->length());
        // The factor adds up along the list: the fourth has over 1.5 cubed, about 3.4 times, the
        // energy of the first.
        EXPECT_GT(energyOf(*crashes[i]), 1.5 * energyOf(*crashes[i - 1]));
        EXPECT_NE(crashes[i]->name(), crashes[i - 1]->name());
    }
    // Glass rings high long after the thud: the wreck's second quarter is far brighter than the knock's.
    const auto& knock = *crashes.front();
    const auto& wreck = *crashes.back();
    // Much as brightnessOf, but for a stretch of the clip and without the square root, so its
    // factor of 2.0 matches about 1.4 there. It starts one frame in, as each step needs the sample
    // before.
    auto highShare = [](const engine::AudioClip& c, std::size_t from, std::size_t to) {
        double d = 0.0, e = 0.0;
        for (std::size_t i = from + 1; i < to; ++i) {
            const double step = c.sample(i, 0) - c.sample(i - 1, 0);
            d += step * step;
            e += double(c.sample(i, 0)) * c.sample(i, 0);
        }
        return d / e;
    };
    const std::size_t n = wreck.frameCount();
    // The wreck is measured from an eighth to a half of its length, which leaves out its opening
    // thud. The knock is measured whole.
    EXPECT_GT(highShare(wreck, n / 8, n / 2), 2.0 * highShare(knock, 0, knock.frameCount()));
}

TEST(VehicleSoundKit, OneShotsStartAndEndInSilenceAndTheExplosionRumblesOn) {
    for (const auto& [what, clip] : oneShots()) {
        SCOPED_TRACE(clip->name());
        const std::size_t n = clip->frameCount();
        EXPECT_LT(std::fabs(clip->sample(0, 0)), 0.01f);
        // The last eight frames have to be quiet, so that a clip does not break off with a click
        // when it stops.
        EXPECT_LT(peakOf(*clip, n - 8, n), 0.01f);
        EXPECT_LT(clip->length(), 3.5f);
    }
    const auto boom = VehicleSoundKit::explosion();
    const std::size_t n = boom->frameCount();
    EXPECT_GE(boom->length(), 2.5f);
    EXPECT_GT(peakOf(*boom, 0, n / 10), 0.8f);
    EXPECT_GT(peakOf(*boom, n / 3, 2 * n / 3), 0.05f) << "a long tail";
    // The middle third must still be heard, yet stay under 0.6 of the opening peak: the blast
    // fades but does not stop short.
    EXPECT_LT(peakOf(*boom, n / 3, 2 * n / 3), 0.6f * peakOf(*boom, 0, n / 10));
    EXPECT_LT(VehicleSoundKit::doorOpen()->length(), 0.5f);
    EXPECT_LT(VehicleSoundKit::horn()->length(), 1.0f);
}

// A set must pair each engine clip with the revs that clip was made at. With the other engine's
// figure the sound would no longer fit the rpm given to it.
TEST(VehicleSoundKit, TheSetsCarryTheirEnginesAtTheirRevs) {
    const auto car = VehicleSoundKit::carSounds(), bike = VehicleSoundKit::bikeSounds();
    EXPECT_EQ(car.engine, VehicleSoundKit::carEngine());
    EXPECT_EQ(car.engineLoad, VehicleSoundKit::carEngineLoad());
    EXPECT_EQ(car.engineRpm, VehicleSoundKit::kCarEngineRpm);
    EXPECT_EQ(bike.engine, VehicleSoundKit::bikeEngine());
    EXPECT_EQ(bike.engineRpm, VehicleSoundKit::kBikeEngineRpm);
    for (const auto* set : {&car, &bike}) {
        EXPECT_TRUE(set->squeal && set->siren && set->horn);
        EXPECT_EQ(set->crashes, VehicleSoundKit::crashes());
    }
    EXPECT_TRUE(car.doorOpen && car.doorClose);
    EXPECT_FALSE(bike.doorOpen) << "a bike has no doors";
}

// Starts three sounding vehicles, lets them settle and then counts heap allocations over two
// seconds of driving with revs, throttle and position changing in each frame.
TEST(VehicleSoundKit, ACarDrivingWithItsSoundsAllocatesNothingFrameAfterFrame) {
    engine::Engine engine;
    // Volume and pause are set through static calls and not on this engine, so they are put in a
    // known state instead of relying on what ran before.
    engine::AudioListener::setVolume(1.0f);
    engine::AudioListener::setPause(false);
    engine::GameObject::create("Camera")->addComponent<engine::AudioListener>();
    std::vector<packages::EngineSound*> sounds;
    for (int i = 0; i < 3; ++i) {
        auto* car = engine::GameObject::create("Car");
        car->transform().setPosition({4.0f * static_cast<float>(i), 0.0f, 12.0f});
        auto* s = car->addComponent<packages::EngineSound>();
        // Two cars and one bike. They all slide, but only the first has its siren on, which
        // decides the voice count at the end.
        s->setSounds(i == 2 ? VehicleSoundKit::bikeSounds() : VehicleSoundKit::carSounds());
        s->sliding = 0.4f;
        s->siren = i == 0;
        sounds.push_back(s);
    }
    // The start frame is passed in so that a second call goes on where the first left off, without
    // a jump in revs or throttle.
    auto drive = [&](int frames, int from) {
        for (int f = from; f < from + frames; ++f) {
            for (auto* s : sounds) {
                // Climbs from 1500 to 5460 over a hundred frames and then drops back at once, so a
                // sudden change of revs is covered as well.
                s->rpm = 1500.0f + 40.0f * static_cast<float>(f % 100);
                s->throttle = 0.5f + 0.5f * std::sin(0.1f * static_cast<float>(f));
                s->transform().setPosition(s->transform().position() + glm::vec3(0.0f, 0.0f, 0.05f));
            }
            engine.frame(1.0f / 60.0f);
        }
    };
    // Half a second to warm up: starting the voices may allocate, and only the steady running is
    // held to zero.
    drive(30, 0);
    // Makes sure that the optional sounds are really playing, as silent ones would say little
    // about allocations.
    ASSERT_TRUE(sounds[0]->sirenSource()->isPlaying());
    ASSERT_TRUE(sounds[2]->squealSource()->isPlaying());
    std::size_t allocations = 0;
    {
        bench::AllocTrap trap;
        // Frames 30 to 149, so the drop in revs at frame 100 falls inside the counted stretch.
        drive(120, 30);
        // Read while the trap is still alive and checked only after it has gone, so that the test
        // macros' own allocations are not counted.
        allocations = trap.count();
    }
    EXPECT_EQ(allocations, 0u);
    // Engine, engine on load and squeal for each of the three, and the one siren: ten voices.
    EXPECT_EQ(engine::AudioSystem::get().mixer().voiceCount(), 3u * 3u + 1u);
}

} // namespace
