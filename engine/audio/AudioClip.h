#pragma once
// A sound held in memory as float samples (mono or interleaved stereo), loaded from a WAV file or
// made in code. Clips are shared and never change once made, so the mixing thread can read them freely.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kDefaultFrequency = 44100;

    // Samples are interleaved when `channels` is 2.
    static std::shared_ptr<const AudioClip> fromSamples(std::string name, std::vector<float> samples,
                                                        int channels, int frequency = kDefaultFrequency);
    // A sine tone of `amplitude` (peak), mono.
    static std::shared_ptr<const AudioClip> tone(float frequencyHz, float seconds, float amplitude = 1.0f,
                                                 int frequency = kDefaultFrequency);
    // A burst of white noise that fades out linearly; the same seed makes the same burst.
    static std::shared_ptr<const AudioClip> noiseBurst(float seconds, float amplitude = 1.0f,
                                                       unsigned seed = 1, int frequency = kDefaultFrequency);
    // Reads a RIFF/WAVE file (PCM 8, 16, 24 or 32 bit, or 32-bit float; mono or stereo; more channels
    // are folded to stereo). On failure returns nullptr, logs an error naming the file and the problem,
    // and stores the problem in `error` when given.
    static std::shared_ptr<const AudioClip> loadWav(const std::string& path, std::string* error = nullptr);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    float length() const { return static_cast<float>(frameCount()) / static_cast<float>(frequency_); }
    const std::vector<float>& samples() const { return samples_; }
    // One channel of one frame; mono clips give the same sample for both channels.
    float sample(std::size_t frame, int channel) const {
        return samples_[frame * static_cast<std::size_t>(channels_) + (channels_ == 2 ? channel : 0)];
    }

private:
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    std::string name_;
    std::vector<float> samples_;
    int channels_ = 1;
    int frequency_ = kDefaultFrequency;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
