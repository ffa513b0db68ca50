/*
 * Makes sound clips from raw samples, from generated tones and noise, or from WAV bytes, and
 * brings them all through fromSamples, which checks the channel count and rate and cuts a trailing
 * partial frame. loadWav reads the whole file into memory and hands it to parseWav, which walks
 * the chunks, validates the format and decodes the samples to float. Problems in the file travel
 * as exceptions up to loadWav, which turns them into a logged message and a null result, whereas
 * fromSamples, tone and noiseBurst let theirs reach the caller.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Debug.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency) {}

std::shared_ptr<const AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples,
                                                        int channels, int frequency) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("an audio clip has one or two channels");
    if (frequency <= 0) throw std::invalid_argument("an audio clip needs a positive sample rate");
    // Keeps only whole frames: five stereo samples become four. The channel check must come first,
    // because zero channels would make this a division by zero.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

std::shared_ptr<const AudioClip> AudioClip::tone(float frequencyHz, float seconds, float amplitude,
                                                 int frequency) {
    // Adding 0.5 before the truncating cast rounds to the nearest frame; a negative length gives
    // an empty clip.
    const auto frames =
        static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(frequency) + 0.5f);
    std::vector<float> s(frames);
    const double step = 2.0 * std::numbers::pi * frequencyHz / frequency;
    // The phase comes from the index rather than a running sum, so rounding errors do not build up
    // over a long tone.
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = amplitude * static_cast<float>(std::sin(step * double(i)));
    return fromSamples("tone " + std::to_string(static_cast<int>(frequencyHz)), std::move(s), 1, frequency);
}

std::shared_ptr<const AudioClip> AudioClip::noiseBurst(float seconds, float amplitude, unsigned seed,
                                                       int frequency) {
    const auto frames =
        static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(frequency) + 0.5f);
    std::vector<float> s(frames);
    std::minstd_rand gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        // With four frames the fade runs 1, 0.75, 0.5, 0.25. With no frames the loop is skipped,
        // so this never divides by zero.
        const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(frames);
        s[i] = amplitude * fade * dist(gen);
    }
    return fromSamples("noise", std::move(s), 1, frequency);
}

// ---------------------------------------------------------------------------------------------------
// WAV reading. Files come from designers' tools of every kind, so each field is checked before use
// and every failure says what was wrong.

namespace {

struct WavError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Assembling the value byte by byte works for any host byte order and alignment. The top byte is
// widened to unsigned first, because shifting 0x80 or more left by 24 does not fit a signed int.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Reads bits / 8 bytes at p and relies on parseWav having checked the depth: any integer depth
// other than 8, 16 or 24 lands in the 32-bit case. Integer samples are divided by half their
// range, so the lowest value maps to exactly -1.
float decode(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::uint32_t u = le32(p);
        std::memcpy(&f, &u, sizeof f);
        // A NaN or infinity becomes silence; let through, it would spoil the sum of all the voices
        // it is mixed with.
        return std::isfinite(f) ? f : 0.0f;
    }
    switch (bits) {
    case 8:
        // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives about
        // 0.992.
        return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
        return static_cast<std::int16_t>(le16(p)) / 32768.0f;
    case 24: {
        std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
        // Extends the sign by hand: bytes FF FF FF read as 16777215, and subtracting 16777216
        // gives -1.
        if (v & 0x800000) v -= 0x1000000;
        return static_cast<float>(v) / 8388608.0f;
    }
    default:
        return static_cast<float>(static_cast<std::int32_t>(le32(p))) / 2147483648.0f;
    }
}

AudioClipPtr parseWav(const std::string& path, const std::vector<unsigned char>& b) {
    if (b.size() < 12) throw WavError("too short to be a WAV file (" + std::to_string(b.size()) + " bytes)");
    if (std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw WavError("not a RIFF/WAVE file");
    const unsigned char* fmt = nullptr;
    std::size_t fmtSize = 0;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    // The condition guarantees a complete 8-byte chunk header; fewer leftover bytes simply end the
    // walk.
    while (pos + 8 <= b.size()) {
        const unsigned char* chunk = b.data() + pos;
        const std::size_t size = le32(chunk + 4);
        const std::size_t available = b.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > available) throw WavError("the format chunk runs past the end of the file");
            fmt = chunk + 8;
            fmtSize = size;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            // A recorder that stopped early leaves a data size larger than the file; keep what is there.
            dataSize = std::min(size, available);
        }
        // Nothing can follow a chunk that reaches past the end, so the walk stops with whatever
        // was found.
        if (size > available) break;
        // Chunks are padded to an even length: a size of 5 moves on by 14 bytes, 8 of header, 5 of
        // content and 1 of padding.
        pos += 8 + size + (size & 1);
    }
    if (!fmt) throw WavError("no format chunk");
    if (fmtSize < 16) throw WavError("format chunk too short");
    if (!data) throw WavError("no data chunk");
    std::uint16_t format = le16(fmt);
    const int channels = le16(fmt + 2);
    const std::uint32_t rate = le32(fmt + 4);
    const int bits = le16(fmt + 14);
    if (format == kFormatExtensible) {
        // The code read next occupies bytes 24 and 25, hence at least 26.
        if (fmtSize < 26) throw WavError("extensible format chunk too short");
        format = le16(fmt + 24); // the sub-format GUID starts with the plain format code
    }
    if (format != kFormatPcm && format != kFormatFloat)
        throw WavError("unsupported sample format " + std::to_string(format) + " (only PCM and float)");
    if (channels < 1 || channels > 8) throw WavError("unsupported channel count " + std::to_string(channels));
    if (rate < 1000 || rate > 384000) throw WavError("unsupported sample rate " + std::to_string(rate));
    const bool isFloat = format == kFormatFloat;
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        throw WavError("unsupported sample size of " + std::to_string(bits) + " bits");
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
    // The checks above keep frameBytes above zero, and the division drops an incomplete last
    // frame.
    const std::size_t frames = dataSize / frameBytes;
    const int outChannels = channels == 1 ? 1 : 2;
    std::vector<float> out(frames * outChannels);
    for (std::size_t f = 0; f < frames; ++f) {
        const unsigned char* frame = data + f * frameBytes;
        if (channels == 1) {
            out[f] = decode(frame, bits, isFloat);
            continue;
        }
        // Extra channels beyond the front pair are left out; the game's sounds are mono or stereo.
        out[2 * f] = decode(frame, bits, isFloat);
        out[2 * f + 1] = decode(frame + bits / 8, bits, isFloat);
    }
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    // "sounds/horn.wav" becomes "horn"; a name whose only dot comes first, such as ".wav", is kept
    // whole.
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return AudioClip::fromSamples(std::move(name), std::move(out), outChannels, static_cast<int>(rate));
}

} // namespace

std::shared_ptr<const AudioClip> AudioClip::loadWav(const std::string& path, std::string* error) {
    std::string problem;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw WavError("cannot be opened");
        std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        return parseWav(path, bytes);
    } catch (const std::exception& e) {
        problem = e.what();
    }
    Debug::logError("Audio clip '" + path + "': " + problem);
    if (error) *error = problem;
    return nullptr;
}

} // namespace engine
