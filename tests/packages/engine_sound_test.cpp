// A vehicle's sounds follow the plain values its controller writes: the engine note's pitch the revs,
// the load layer the throttle, the squeal the slide; crashes pick their clip by the impulse and keep
// their spacing; beyond earshot the loops stop and on approach they start again.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "packages/vehicles/EngineSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::AudioClip;
using engine::GameObject;
using packages::EngineSound;

// Tests a vehicle sound component from outside: a test writes its public fields, runs whole engine
// frames, then reads the audio sources it drives and the mixer's voice count. The shared fixture
// places a listener object and a car 10 units along z from the origin, with known clips and rev
// limits. Field changes are read back only after a frame has run, whereas crash and horn calls,
// and disabling the component, are checked straight away.
constexpr float kFrame = 1.0f / 60.0f;

void frames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i)
        e.frame(kFrame);
}

// Distinct stand-ins for the kit's clips: long loops, and crashes of growing length.
packages::EngineSoundSet testSounds() {
    packages::EngineSoundSet s;
    // The engine loops last 4 s so that half a second at the highest tested pitch, 3.25, moves
    // 1.625 s, well under one turn of the loop.
    s.engine = AudioClip::tone(66.0f, 4.0f, 0.5f);
    s.engineLoad = AudioClip::tone(132.0f, 4.0f, 0.5f);
    // The revs at which the loops play at pitch 1; the pitch is the revs divided by this, so 3000
    // gives 1.5.
    s.engineRpm = 2000.0f;
    s.squeal = AudioClip::tone(1150.0f, 2.0f, 0.5f);
    s.siren = AudioClip::tone(580.0f, 1.2f, 0.5f);
    s.horn = AudioClip::tone(370.0f, 0.5f, 0.5f);
    // The lengths run 0.3, 0.6, 0.9 and 1.2 s, from the lightest crash to the heaviest.
    for (unsigned i = 0; i < 4; ++i)
        s.crashes.push_back(AudioClip::noiseBurst(0.3f + 0.3f * static_cast<float>(i), 0.5f, 7 + i));
    s.doorClose = AudioClip::noiseBurst(0.2f, 0.3f, 3);
    return s;
}

// The pointers are plain observers that the fixture does not delete. A test that destroys the
// component must not use the pointer to it afterwards.
struct EngineSoundFixture : ::testing::Test {
    engine::Engine engine;
    GameObject* ear = nullptr;
    GameObject* car = nullptr;
    EngineSound* sound = nullptr;

    void SetUp() override {
        // Volume and pause are static settings of the listener, so a value left by an earlier test
        // would carry over into this one.
        engine::AudioListener::setVolume(1.0f);
        engine::AudioListener::setPause(false);
        ear = GameObject::create("Camera");
        ear->addComponent<engine::AudioListener>();
        car = GameObject::create("Car");
        car->transform().setPosition({0.0f, 0.0f, 10.0f});
        sound = car->addComponent<EngineSound>();
        sound->setSounds(testSounds());
        // With loops made at 2000 rpm, these limits hold the pitch between 800 / 2000 = 0.4 and
        // 6500 / 2000 = 3.25.
        sound->idleRpm = 800.0f;
        sound->maxRpm = 6500.0f;
    }

    engine::AudioMixer& mixer() { return engine::AudioSystem::get().mixer(); }
};

// The last two cases lie outside the limits: 300 rpm is held at 800 and gives 0.4, and 9000 is
// held at 6500 and gives 3.25.
TEST_F(EngineSoundFixture, TheEngineNoteFollowsTheRevsLinearlyBetweenIdleAndMaximum) {
    struct Case {
        float rpm, pitch;
    };
    // The loops were made at 2000 rpm; the revs are held between idle and the maximum.
    for (const Case c : {Case{800.0f, 0.4f}, Case{2000.0f, 1.0f}, Case{3000.0f, 1.5f}, Case{4650.0f, 2.325f},
                         Case{6500.0f, 3.25f}, Case{300.0f, 0.4f}, Case{9000.0f, 3.25f}}) {
        SCOPED_TRACE(c.rpm);
        sound->rpm = c.rpm;
        frames(engine, 1);
        auto* source = sound->engineSource();
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(source->isPlaying());
        EXPECT_NEAR(sound->enginePitch(), c.pitch, 1e-5f);
        EXPECT_NEAR(source->pitch, c.pitch, 1e-5f);
        EXPECT_NEAR(sound->engineLoadSource()->pitch, c.pitch, 1e-5f) << "both layers play one note";
        // The mixer plays it at that pitch: the clip moves on by pitch × the real time.
        const float before = source->time();
        // Half a second of real time should move the clip by pitch × 0.5, for example 0.75 s at
        // pitch 1.5.
        frames(engine, 30);
        const float length = source->clip->length();
        // The loop may have wrapped, which makes the difference negative. Adding the length first
        // corrects it: going from 3.5 to 0.5 in a 4 s clip gives 0.5 - 3.5 + 4 = 1 s.
        EXPECT_NEAR(std::fmod(source->time() - before + length, length), c.pitch * 0.5f, 2e-3f);
    }
}

// Apart from the silent load layer, the volumes are compared with each other or with loose bounds,
// so the mix can be retuned as long as these relations hold.
TEST_F(EngineSoundFixture, TheThrottleBringsInTheLoadLayerAndTheRevsRaiseBoth) {
    sound->rpm = 3000.0f;
    sound->throttle = 0.0f;
    frames(engine, 1);
    const float offBase = sound->engineSource()->volume;
    EXPECT_GT(offBase, 0.3f);
    EXPECT_EQ(sound->engineLoadSource()->volume, 0.0f);

    sound->throttle = 1.0f;
    frames(engine, 1);
    const float onBase = sound->engineSource()->volume, onLoad = sound->engineLoadSource()->volume;
    EXPECT_GT(onLoad, 0.3f);
    EXPECT_LT(onBase, offBase) << "the off-load note gives way to the load layer";
    EXPECT_GT(onBase + onLoad, offBase * 1.3f) << "on load it is louder";

    // The throttle stays at 1, so the rise in both layers comes from the revs alone.
    sound->rpm = 6000.0f;
    frames(engine, 1);
    EXPECT_GT(sound->engineSource()->volume, onBase);
    EXPECT_GT(sound->engineLoadSource()->volume, onLoad);

    // Zero revs mean the engine is off and the loops stop. That differs from low revs such as 300,
    // which are raised to idle and still sound.
    sound->rpm = 0.0f;
    frames(engine, 1);
    EXPECT_FALSE(sound->engineSource()->isPlaying()) << "an engine that is off is silent";
    EXPECT_FALSE(sound->engineLoadSource()->isPlaying());
}

// The squeal's volume is the component's volume times the slide, with the slide held to 1: 0.8 ×
// 0.25 = 0.2, and 1.7 counts as 1 and gives 0.8. The closing zero case checks that a playing
// squeal stops.
TEST_F(EngineSoundFixture, TheSquealFollowsTheSlide) {
    sound->rpm = 2000.0f;
    sound->volume = 0.8f;
    struct Case {
        float sliding;
        bool playing;
        float volume;
    };
    for (const Case c : {Case{0.0f, false, 0.0f}, Case{0.25f, true, 0.2f}, Case{0.5f, true, 0.4f},
                         Case{1.0f, true, 0.8f}, Case{1.7f, true, 0.8f}, Case{0.0f, false, 0.0f}}) {
        SCOPED_TRACE(c.sliding);
        sound->sliding = c.sliding;
        frames(engine, 1);
        auto* squeal = sound->squealSource();
        EXPECT_EQ(squeal->isPlaying(), c.playing);
        if (c.playing) {
            EXPECT_NEAR(squeal->volume, c.volume, 1e-5f);
            EXPECT_TRUE(squeal->loop);
        }
    }
}

// The span from 400 to 12000 splits into four steps of 2900, with borders at 3300, 6200 and 9100.
// An impulse of 4000 lies 3600 above the minimum, in the second step, hence clip 1. Below the
// minimum the result is -1, and above the heavy limit the last clip is used.
TEST_F(EngineSoundFixture, ACrashPicksAHeavierClipForABiggerImpulseAndKeepsItsSpacing) {
    sound->crashMinImpulse = 400.0f;
    sound->crashHeavyImpulse = 12000.0f;
    sound->crashInterval = 0.25f;
    frames(engine, 1);
    struct Case {
        float impulse;
        int clip;
    };
    // Four clips share the span from the lightest crash to the heaviest.
    for (const Case c : {Case{100.0f, -1}, Case{400.0f, 0}, Case{3000.0f, 0}, Case{4000.0f, 1},
                         Case{7000.0f, 2}, Case{9500.0f, 3}, Case{50000.0f, 3}}) {
        SCOPED_TRACE(c.impulse);
        // Counted afresh for each case, because a longer crash from the case before can still be
        // sounding: clip 1 lasts 0.6 s but only 0.33 s pass between cases.
        const auto voices = mixer().voiceCount();
        EXPECT_EQ(sound->crash(c.impulse), c.clip);
        EXPECT_EQ(mixer().voiceCount(), voices + (c.clip >= 0 ? 1u : 0u));
        frames(engine, 20); // past the interval
    }

    // One impact reports several contacts: within the interval, only a heavier one plays.
    EXPECT_EQ(sound->crash(4000.0f), 1);
    // Three frames are 0.05 s, well inside the 0.25 s interval, so an equal or lighter crash is
    // refused.
    frames(engine, 3);
    EXPECT_EQ(sound->crash(4000.0f), -1);
    EXPECT_EQ(sound->crash(1000.0f), -1);
    // A heavier crash breaks through the interval and becomes the one later crashes are measured
    // against, so the same impulse right after it is refused.
    EXPECT_EQ(sound->crash(11000.0f), 3);
    EXPECT_EQ(sound->crash(11000.0f), -1);
    // Sixteen frames are about 0.27 s, just over the interval since the 11000 crash, so even a
    // light one plays again.
    frames(engine, 16); // 0.32 s after the last
    EXPECT_EQ(sound->crash(1000.0f), 0);
    EXPECT_TRUE(sound->shotSource()->isPlaying());
}

TEST_F(EngineSoundFixture, TheHornSoundsOnceAtATime) {
    frames(engine, 1);
    const auto voices = mixer().voiceCount();
    sound->horn();
    EXPECT_EQ(mixer().voiceCount(), voices + 1);
    frames(engine, 10);
    sound->horn();
    EXPECT_EQ(mixer().voiceCount(), voices + 1) << "a horn still sounding is not doubled";
    // The horn is now 35 frames old and its clip lasts 30. Had the second call restarted it at
    // frame 10, it would still be sounding, so the next check also rules out a restart.
    frames(engine, 25); // past its half second
    EXPECT_EQ(mixer().voiceCount(), voices);
    sound->horn();
    EXPECT_EQ(mixer().voiceCount(), voices + 1);
}

// Stopping and starting use different distances. At 85 the loops go on when the car came from 10,
// but stay stopped when it came from 120, so a car hovering near the 80 limit does not flicker.
// The order of the cases therefore matters.
TEST_F(EngineSoundFixture, BeyondEarshotTheLoopsStopAndOnApproachTheyStartAgain) {
    sound->rpm = 2500.0f;
    sound->throttle = 0.5f;
    sound->sliding = 0.6f;
    sound->siren = true;
    sound->maxDistance = 80.0f;
    sound->sirenMaxDistance = 250.0f;
    struct Case {
        float distance;
        bool engineHeard, sirenHeard;
        std::size_t voices;
    };
    for (const Case c : {Case{10.0f, true, true, 4}, Case{85.0f, true, true, 4}, Case{120.0f, false, true, 1},
                         Case{85.0f, false, true, 1}, Case{60.0f, true, true, 4},
                         Case{400.0f, false, false, 0}, Case{20.0f, true, true, 4}}) {
        SCOPED_TRACE(c.distance);
        car->transform().setPosition({0.0f, 0.0f, c.distance});
        frames(engine, 1);
        EXPECT_EQ(sound->audible(), c.engineHeard);
        EXPECT_EQ(sound->engineSource()->isPlaying(), c.engineHeard);
        EXPECT_EQ(sound->engineLoadSource()->isPlaying(), c.engineHeard);
        EXPECT_EQ(sound->squealSource()->isPlaying(), c.engineHeard);
        EXPECT_EQ(sound->sirenSource()->isPlaying(), c.sirenHeard);
        // Four voices are the two engine layers, the squeal and the siren. Between the two ranges
        // only the siren is left.
        EXPECT_EQ(mixer().voiceCount(), c.voices) << "out of earshot nothing is mixed";
    }
    // Heard sounds fade with distance as 3D sounds do.
    EXPECT_EQ(sound->engineSource()->spatialBlend, 1.0f);
    EXPECT_EQ(sound->sirenSource()->maxDistance, 250.0f);
    EXPECT_EQ(sound->engineSource()->maxDistance, 80.0f);

    // At 200 the siren is still within its 250 range, so this shows that crashes go by the
    // engine's earshot.
    car->transform().setPosition({0.0f, 0.0f, 200.0f});
    frames(engine, 1);
    EXPECT_EQ(sound->crash(20000.0f), -1) << "a crash out of earshot plays nothing";
}

TEST_F(EngineSoundFixture, TheSirenPlaysWhileItIsOn) {
    frames(engine, 1);
    EXPECT_FALSE(sound->sirenSource()->isPlaying());
    sound->siren = true;
    frames(engine, 1);
    EXPECT_TRUE(sound->sirenSource()->isPlaying()) << "even with the engine off";
    EXPECT_EQ(sound->sirenSource()->clip, sound->sounds().siren);
    // Ninety frames are 1.5 s, longer than the 1.2 s clip, so the siren is still playing only if
    // it loops.
    frames(engine, 90); // a loop of 1.2 s goes on past its end
    EXPECT_TRUE(sound->sirenSource()->isPlaying());
    sound->siren = false;
    frames(engine, 1);
    EXPECT_FALSE(sound->sirenSource()->isPlaying());
}

TEST_F(EngineSoundFixture, DisablingSilencesItAndDestroyingItTakesItsSourcesAway) {
    sound->rpm = 2000.0f;
    sound->siren = true;
    frames(engine, 1);
    // The three voices are both engine layers and the siren; the squeal has no slide to sound for.
    EXPECT_EQ(mixer().voiceCount(), 3u);
    sound->setEnabled(false);
    // No frame runs in between, so disabling has to stop the voices by itself.
    EXPECT_EQ(mixer().voiceCount(), 0u);
    frames(engine, 5);
    EXPECT_EQ(mixer().voiceCount(), 0u);
    sound->setEnabled(true);
    frames(engine, 1);
    EXPECT_EQ(mixer().voiceCount(), 3u);

    // The sources sit on a child object of the car, which keeps them apart from any source the car
    // has of its own.
    ASSERT_NE(GameObject::find("EngineSound"), nullptr);
    EXPECT_EQ(&GameObject::find("EngineSound")->transform().parent()->gameObject(), car);
    EXPECT_EQ(car->getComponent<engine::AudioSource>(), nullptr) << "the vehicle's own source stays its own";
    // Only the component is destroyed and the car stays, so the child object has to be removed
    // along with the component.
    engine::destroy(sound);
    frames(engine, 2);
    EXPECT_EQ(GameObject::find("EngineSound"), nullptr);
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(EngineSoundFixture, SoundsGivenLaterPlayFromTheNextFrame) {
    // An empty set leaves the source object in place with nothing to play, and a crash returns -1
    // because there is no clip to pick.
    sound->setSounds({});
    sound->rpm = 2000.0f;
    frames(engine, 2);
    EXPECT_FALSE(sound->engineSource()->isPlaying());
    EXPECT_EQ(sound->crash(20000.0f), -1);
    sound->setSounds(testSounds());
    frames(engine, 1);
    EXPECT_TRUE(sound->engineSource()->isPlaying());
}

} // namespace
