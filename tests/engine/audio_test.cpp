/*
 * Checks the audio engine from the bare mixer up to the choice of an output device. The mixer
 * tests pull interleaved samples straight out of an AudioMixer and compare levels and playback
 * positions. The engine tests attach sources and listeners to objects, run frames of fixed length,
 * then read the source's state or mix a buffer from the mixer that AudioSystem holds. WAV tests
 * build their input in memory, write it to a temporary directory and load it back. Listener volume
 * and pause are static state shared by all of this, so the fixture resets them around every test.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/console/PathResolver.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// All expected times below derive from this step: 15 frames are 0.25 s, 30 frames 0.5 s and 60
// frames one second.
constexpr float kFrame = 1.0f / 60.0f;

void frames(Engine& e, int n) {
    for (int i = 0; i < n; ++i)
        e.frame(kFrame);
}

// Takes the largest absolute sample, so negative half-waves count too. Silence gives exactly 0,
// which lets the pause tests compare with EXPECT_EQ instead of a tolerance.
float peak(const std::vector<float>& buffer) {
    float p = 0.0f;
    for (float s : buffer)
        p = std::max(p, std::fabs(s));
    return p;
}

// Mixing also moves every running voice on by frameCount frames, so some tests call this only to
// let time pass and drop the result. The buffer holds frameCount * channels interleaved floats:
// 2048 stereo frames give 4096 values.
std::vector<float> mixFrames(AudioMixer& m, int frameCount, int channels = 2) {
    std::vector<float> out(static_cast<std::size_t>(frameCount * channels));
    m.mix(out.data(), frameCount, channels);
    return out;
}

// The listener's statics outlive engines: every test starts and ends with them at rest.
struct AudioFixture : ::testing::Test {
    void SetUp() override {
        AudioListener::setVolume(1.0f);
        AudioListener::setPause(false);
    }
    // Resetting afterwards matters as well: the console test ends with volume 0 and pause on,
    // which could otherwise reach a test that does not use this fixture.
    void TearDown() override { SetUp(); }
};

// ---------------------------------------------------------------------------------------------------
// WAV files written byte by byte.

void put16(std::string& b, int v) {
    // Low byte first, as WAV files need. Masking makes negative samples come out in two's
    // complement: -32768 becomes the bytes 00 80.
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, so 0x00010002 is written as 02 00 01 00. The value is unsigned so that the bit
// pattern of a float can pass through unchanged.
void put32(std::string& b, std::uint32_t v) {
    put16(b, static_cast<int>(v & 0xFFFF));
    put16(b, static_cast<int>(v >> 16));
}

// Builds a whole WAV file around the given sample bytes. Nothing checks the arguments against each
// other, which is what lets the damaged-file test ask for 12-bit samples or zero channels.
std::string wavBytes(int format, int channels, int rate, int bits, const std::string& data) {
    std::string fmt;
    put16(fmt, format);
    put16(fmt, channels);
    put32(fmt, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    put32(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(fmt, channels * bits / 8);
    put16(fmt, bits);
    std::string b = "RIFF";
    put32(b, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
    b += "WAVE";
    b += "LIST"; // a chunk the reader must step over
    put32(b, 4);
    b += "INFO";
    b += "fmt ";
    put32(b, static_cast<std::uint32_t>(fmt.size()));
    b += fmt;
    b += "data";
    put32(b, static_cast<std::uint32_t>(data.size()));
    return b + data;
}

// Owns a directory for the length of one test and deletes it with all its files at the end. The
// process id keeps test programs running side by side apart, but two instances alive in the same
// process would share one directory, and the first to go would delete the other's files.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("downtown-audio-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    std::string write(const std::string& name, const std::string& bytes) const {
        const auto file = path / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller gets the path to load. Binary mode and the explicit length keep zero
        // bytes and line ends as they are.
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// The mixer on its own.

TEST_F(AudioFixture, MixerToneAtHalfVolumeHasHalfTheAmplitude) {
    // At 44100 Hz a 441 Hz tone repeats every 100 frames, so 2048 frames hold twenty full periods
    // and reach the crest. The clip is 8820 frames long and does not run out meanwhile.
    auto tone = AudioClip::tone(441.0f, 0.2f, 0.8f);
    // Each variant has a mixer of its own, since voices in one mixer would be summed into the same
    // buffer.
    AudioMixer full, half, halfMaster;
    full.play(tone, {1.0f});
    half.play(tone, {0.5f});
    halfMaster.setMasterVolume(0.5f);
    halfMaster.play(tone, {1.0f});
    const auto a = mixFrames(full, 2048), b = mixFrames(half, 2048), c = mixFrames(halfMaster, 2048);
    EXPECT_NEAR(peak(a), 0.8f, 1e-3f);
    EXPECT_NEAR(peak(b), 0.4f, 1e-3f);
    // Comparing sample by sample, not just the peaks, shows that voice volume and master volume
    // are both plain linear factors and leave the waveform and its timing alone.
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_NEAR(b[i], 0.5f * a[i], 1e-6f) << "sample " << i;
        ASSERT_NEAR(c[i], 0.5f * a[i], 1e-6f) << "sample " << i;
    }
    // A mono clip is heard on both channels alike.
    EXPECT_FLOAT_EQ(a[200], a[201]);
}

TEST_F(AudioFixture, MixerVoicesEndPauseAndLoop) {
    auto clip = AudioClip::tone(440.0f, 0.1f); // 4410 frames at 44100 Hz
    AudioMixer m;
    const auto once = m.play(clip, {});
    // The third value turns looping on. Both voices start together, so one run of mixing shows the
    // end of one and the wrap of the other.
    const auto looped = m.play(clip, {1.0f, 1.0f, true});
    mixFrames(m, 4000);
    EXPECT_TRUE(m.isPlaying(once));
    EXPECT_NEAR(m.time(once), 4000.0f / 44100.0f, 1e-6f);
    // Now 5000 frames are mixed in all. That is past the 4410 of the clip, so the first voice has
    // ended and the looping one stands at 5000 - 4410 = 590.
    mixFrames(m, 1000);
    EXPECT_FALSE(m.isPlaying(once));
    EXPECT_TRUE(m.isPlaying(looped));
    EXPECT_NEAR(m.time(looped), 590.0f / 44100.0f, 1e-6f);

    // Paused globally: silence, and the position holds.
    m.setGlobalPause(true);
    EXPECT_EQ(peak(mixFrames(m, 512)), 0.0f);
    // Neither way of moving time, mixing a buffer or advancing by seconds, may shift a voice under
    // the global pause.
    m.advance(1.0f);
    EXPECT_NEAR(m.time(looped), 590.0f / 44100.0f, 1e-6f);
    m.setGlobalPause(false);
    EXPECT_GT(peak(mixFrames(m, 512)), 0.5f);

    // A clip at half the device rate plays at its own speed.
    auto slow = AudioClip::fromSamples("slow", std::vector<float>(22050, 0.25f), 1, 22050);
    const auto v = m.play(slow, {});
    mixFrames(m, 44100 / 2);
    EXPECT_NEAR(m.time(v), 0.5f, 1e-4f);
    m.stop(v);
    EXPECT_FALSE(m.isPlaying(v));
}

// ---------------------------------------------------------------------------------------------------
// Sources in a running engine (null device: positions follow the frame time).

TEST_F(AudioFixture, SourceWithoutLoopStopsAfterItsLengthAndALoopingOneGoesOn) {
    struct Case {
        bool loop;
        bool playingAfter;
    };
    // A new Engine for each case keeps the first speaker out of the second run.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.loop ? "looping" : "once");
        Engine engine;
        auto* go = GameObject::create("Speaker");
        auto* source = go->addComponent<AudioSource>();
        source->clip = AudioClip::tone(440.0f, 0.5f);
        source->loop = c.loop;
        source->play();
        frames(engine, 15);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
        // With 36 frames gone the 0.5 s clip is over: the plain source has stopped, while the
        // looping one has wrapped to 0.6 - 0.5 = 0.1 s.
        frames(engine, 21); // 0.6 s in all
        EXPECT_EQ(source->isPlaying(), c.playingAfter);
        if (c.loop) {
            EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
        }
    }
}

TEST_F(AudioFixture, SourcesFollowRealTimeNotTheTimeScale) {
    Engine engine;
    auto* source = GameObject::create("Music")->addComponent<AudioSource>();
    source->clip = AudioClip::tone(220.0f, 5.0f);
    source->play();
    // With scaled time standing still, a source driven by it would stay at 0. The 30 frames must
    // still carry it to 0.5 s.
    Time::setTimeScale(0.0f);
    frames(engine, 30);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

TEST_F(AudioFixture, GlobalPauseHoldsPositionAndResumes) {
    Engine engine;
    auto* source = GameObject::create("Music")->addComponent<AudioSource>();
    // Only 1.5 s are played in all, less than the clip's 2 s, so the loop never wraps and the
    // positions can be compared directly.
    source->clip = AudioClip::tone(220.0f, 2.0f);
    source->loop = true;
    source->play();
    frames(engine, 30);
    const float before = source->time();
    EXPECT_NEAR(before, 0.5f, 1e-3f);
    AudioListener::setPause(true);
    frames(engine, 60);
    EXPECT_FLOAT_EQ(source->time(), before);
    // The global pause does not count as stopping: the source still reports that it is playing.
    // Its own pause() further down makes isPlaying() false, although both hold the position.
    EXPECT_TRUE(source->isPlaying());
    std::vector<float> out(256);
    AudioSystem::get().mixer().mix(out.data(), 128, 2);
    EXPECT_EQ(peak(out), 0.0f);
    AudioListener::setPause(false);
    // The 60 paused frames leave no trace: 0.5 s from before and 0.5 s from now make 1.0.
    frames(engine, 30);
    EXPECT_NEAR(source->time(), 1.0f, 1e-3f);

    // A source's own pause: not playing, position held; unPause goes on from there.
    source->pause();
    frames(engine, 30);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.0f, 1e-3f);
    source->unPause();
    frames(engine, 30);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.5f, 1e-3f);
}

TEST_F(AudioFixture, PlayOnAwakeOneShotsStopAndDisable) {
    Engine engine;
    auto* go = GameObject::create("Gun");
    // The object is inactive while the component is added and given its clip. Activating it
    // afterwards is what starts playback, at a moment when there is already something to play.
    go->setActive(false);
    auto* source = go->addComponent<AudioSource>();
    source->clip = AudioClip::tone(330.0f, 1.0f);
    EXPECT_FALSE(source->isPlaying());
    go->setActive(true); // playOnAwake
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());

    // A one-shot makes isPlaying() true even though the source's main clip was stopped. The burst
    // lasts 0.2 s, or 12 frames, so the 13th takes it past its end.
    source->playOneShot(AudioClip::noiseBurst(0.2f), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    frames(engine, 13);
    EXPECT_FALSE(source->isPlaying());

    source->play();
    // Deactivating the object must take the voice out of the mixer, not merely mute it, hence the
    // check on the voice count.
    go->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(AudioSystem::get().mixer().voiceCount(), 0u);
}

TEST_F(AudioFixture, DistanceToTheListenerAttenuatesSpatialSources) {
    Engine engine;
    GameObject::create("Camera")->addComponent<AudioListener>();
    auto* go = GameObject::create("Siren");
    go->transform().setPosition({0, 0, 10});
    auto* source = go->addComponent<AudioSource>();
    // Every sample is 1.0, so any mixed value is the gain itself and it does not matter which
    // index is read.
    source->clip = AudioClip::fromSamples("dc", std::vector<float>(44100, 1.0f), 1);
    source->loop = true;
    source->minDistance = 1.0f;
    struct Case {
        float blend, gain;
    };
    // At distance 10 with minDistance 1 the full spatial gain is 1 / 10 = 0.1. The blend mixes
    // that with the unattenuated 1.0: at 0.5 it is 0.5 * 1.0 + 0.5 * 0.1 = 0.55.
    for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 0.1f}, Case{0.5f, 0.55f}}) {
        source->spatialBlend = c.blend;
        // The source is still looping from the case before, so play() has to replace that voice.
        // If both sounded, their sum would exceed the expected gain.
        source->play();
        frames(engine, 1);
        std::vector<float> out(64);
        AudioSystem::get().mixer().mix(out.data(), 32, 2);
        EXPECT_NEAR(out[10], c.gain, 1e-4f) << "spatial blend " << c.blend;
    }
    // The last blend of 0.5 is still set, so the listener's volume halves 0.55 to 0.275.
    AudioListener::setVolume(0.5f);
    frames(engine, 1);
    std::vector<float> out(64);
    AudioSystem::get().mixer().mix(out.data(), 32, 2);
    EXPECT_NEAR(out[10], 0.275f, 1e-4f);
}

TEST_F(AudioFixture, ASecondListenerWarnsButAHandOverDoesNot) {
    Engine engine;
    auto* sound = GameObject::create("ForSound");
    auto* first = sound->addComponent<AudioListener>();
    auto* camera = GameObject::create("Main Camera");
    // Remembers the log's length so that the search below sees only lines written from here on.
    std::size_t from = Debug::lines().size();
    // The play scene's hand-over: remove the old listener, then add the new one, in one frame.
    destroy(first);
    camera->addComponent<AudioListener>();
    frames(engine, 1);
    EXPECT_FALSE(Debug::contains("audio listeners", from));
    EXPECT_EQ(AudioSystem::get().listener(), camera->getComponent<AudioListener>());

    from = Debug::lines().size();
    // No frame runs before the check, so the warning has to come while the component is being
    // added. The camera's listener is the other of the two.
    sound->addComponent<AudioListener>();
    EXPECT_TRUE(Debug::contains("Audio: 2 audio listeners are enabled in the scene", from));
}

TEST_F(AudioFixture, ConsoleReadsSourcesAndTheListenerStatics) {
    Engine engine;
    auto* go = GameObject::create("BG_Sound");
    auto* source = go->addComponent<AudioSource>();
    source->clip = AudioClip::fromSamples("menu", std::vector<float>(4410, 0.1f), 1);
    source->loop = true;
    source->volume = 0.7f;
    source->play();
    PathResolver r;
    // Goes the way a console read does, from path to resolved entry to printed value. Text values
    // come back in quotes, which is why the clip's name is expected with them.
    auto get = [&](const std::string& path) { return PathResolver::read(r.resolve(path)).toString(); };
    EXPECT_EQ(get("\"BG_Sound\"/AudioSource.clip"), "\"menu\"");
    EXPECT_EQ(get("\"BG_Sound\"/AudioSource.isPlaying"), "true");
    EXPECT_EQ(get("AudioSource.volume"), "0.7");
    EXPECT_EQ(get("AudioSource.loop"), "true");
    EXPECT_EQ(get("AudioListener.volume"), "1");
    // Writing through the resolved setter must change the same static that game code reads. The
    // pause set next has to reach the engine's mixer without a frame in between.
    ASSERT_TRUE(r.resolve("AudioListener.volume").setter(Value(0.0f)));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    ASSERT_TRUE(r.resolve("AudioListener.pause").setter(Value(true)));
    EXPECT_TRUE(AudioSystem::get().mixer().globalPause());
}

// ---------------------------------------------------------------------------------------------------
// WAV files.

TEST_F(AudioFixture, WavFilesOfEachSampleFormatLoad) {
    TempDir dir;
    struct Case {
        const char* name;
        int format, channels, rate, bits;
        std::string data;
        std::vector<float> expected; // interleaved
    };
    std::string pcm16, pcm8, pcm24, float32;
    for (int v : {0, 16384, -32768, 32767})
        put16(pcm16, v);
    // The length is given because the data contains a zero byte, at which a plain literal would
    // end. 8-bit samples are unsigned around 128: 0xC0 is (192 - 128) / 128 = 0.5 and 0x00 is -1.
    pcm8 = std::string("\x80\xC0\x00\xFF", 4);
    // Three bytes a sample, lowest first: 0x400000 / 0x800000 = 0.5, and 0xC00000 has its sign bit
    // set and reads as -0.5.
    pcm24 = std::string("\x00\x00\x40\x00\x00\xC0", 6); // +0.5, -0.5
    for (float f : {0.25f, -1.0f}) {
        std::uint32_t u;
        // Copies the bits of the float, not its value, so that put32 writes the IEEE form that
        // format 3 stores.
        std::memcpy(&u, &f, 4);
        put32(float32, u);
    }
    // 16-bit samples are divided by 32768, so -32768 gives exactly -1 while 32767 stays just below
    // 1.
    const Case cases[] = {
        {"stereo16", 1, 2, 22050, 16, pcm16, {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}},
        {"mono8", 1, 1, 8000, 8, pcm8, {0.0f, 0.5f, -1.0f, 127.0f / 128.0f}},
        {"mono24", 1, 1, 48000, 24, pcm24, {0.5f, -0.5f}},
        {"float", 3, 1, 44100, 32, float32, {0.25f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path =
            dir.write(std::string(c.name) + ".wav", wavBytes(c.format, c.channels, c.rate, c.bits, c.data));
        std::string error;
        auto clip = AudioClip::loadWav(path, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        // Length counts frames, not samples: the four stereo samples are two frames, so 2 / 22050
        // s.
        EXPECT_FLOAT_EQ(clip->length(), float(c.expected.size() / c.channels) / float(c.rate));
        ASSERT_EQ(clip->samples().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(clip->samples()[i], c.expected[i], 1e-6f);
    }
}

TEST_F(AudioFixture, DamagedWavFilesGiveAClearErrorNotACrash) {
    TempDir dir;
    std::string sixteen;
    for (int i = 0; i < 8; ++i)
        put16(sixteen, i * 1000);
    const std::string good = wavBytes(1, 1, 22050, 16, sixteen);
    // A valid header followed directly by an empty data chunk. The size of 12 covers "WAVE" and
    // the eight bytes of that chunk's header.
    std::string noFmt = "RIFF";
    put32(noFmt, 12);
    noFmt += "WAVEdata";
    put32(noFmt, 0);
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // Most cases spoil one thing in an otherwise good file. Cutting at 40 bytes lands inside the
    // format chunk, whose 16 bytes start at offset 32, so only half of them are there.
    const Case cases[] = {
        {"empty", "", "too short"},
        {"text", "this is not a sound file at all", "not a RIFF/WAVE file"},
        {"nofmt", noFmt, "no format chunk"},
        {"nodata", good.substr(0, good.find("data")), "no data chunk"},
        {"bits", wavBytes(1, 1, 22050, 12, sixteen), "unsupported sample size of 12 bits"},
        {"compressed", wavBytes(2, 1, 22050, 4, sixteen), "unsupported sample format 2"},
        {"channels", wavBytes(1, 0, 22050, 16, sixteen), "unsupported channel count 0"},
        {"fmtpastend", good.substr(0, 40), "the format chunk runs past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.write(std::string(c.name) + ".wav", c.bytes);
        const auto from = Debug::lines().size();
        std::string error;
        // A failed load reports three ways: a null clip, the reason in the caller's string, and a
        // log line that adds the path.
        EXPECT_EQ(AudioClip::loadWav(path, &error), nullptr);
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_TRUE(Debug::contains("Audio clip '" + path + "': " + c.problem, from));
    }
    std::string error;
    EXPECT_EQ(AudioClip::loadWav((dir.path / "missing.wav").string(), &error), nullptr);
    EXPECT_EQ(error, "cannot be opened");

    // A recording cut short keeps the frames that are there.
    auto clip = AudioClip::loadWav(dir.write("cut.wav", good.substr(0, good.size() - 7)), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frameCount(), 4u);
}

// ---------------------------------------------------------------------------------------------------
// Choosing a device. SDL's dummy driver stands in for a sound card: it runs the audio thread but
// plays nothing.

namespace {
// SDL reads this variable when its audio starts, so the object has to exist before openSdl() is
// called. Its scope keeps the choice from reaching later code.
struct AudioDriver {
    explicit AudioDriver(const char* name) { ::setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { ::unsetenv("SDL_AUDIODRIVER"); }
};
} // namespace

TEST_F(AudioFixture, OpeningTheSoundCardFallsBackToTheNullDevice) {
    Engine engine;
    auto& audio = AudioSystem::get();
    EXPECT_STREQ(audio.device().name(), "null");
    {
        AudioDriver driver("no-such-driver");
        const auto from = Debug::lines().size();
        // A failed open is not fatal: the null device stays in place and the log tells why there
        // is no sound.
        EXPECT_FALSE(audio.openSdl());
        EXPECT_STREQ(audio.device().name(), "null");
        EXPECT_TRUE(Debug::contains("Audio: no sound device", from));
    }
    {
        AudioDriver driver("dummy");
        ASSERT_TRUE(audio.openSdl());
        EXPECT_STREQ(audio.device().name(), "sdl");
        auto* source = GameObject::create("Music")->addComponent<AudioSource>();
        source->clip = AudioClip::tone(440.0f, 0.05f);
        source->play();
        EXPECT_TRUE(source->isPlaying());
        frames(engine, 2);
        // Passing null selects the null device again. This happens inside the block, while the
        // driver choice still holds and the source still exists.
        audio.useDevice(nullptr); // closes the device while a voice may be mixing
        EXPECT_STREQ(audio.device().name(), "null");
    }
}
