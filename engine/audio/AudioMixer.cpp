/*
 * Holds the playing voices in a map from id to clip, position and settings, and moves them on
 * either silently in advance or while summing them into a buffer in mix. Public calls take the one
 * mutex, which is not recursive, so they must not call each other; wrap and retire expect it to be
 * held already. After a position changes, wrap either brings it back inside the clip or reports
 * the end, and the voice is then retired. Ids count upwards and are not reused, so a call with the
 * id of a finished voice finds nothing and does no harm to a newer one.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Voices at once the mixer is ready for without allocating: a busy street's engines and their crashes.
constexpr std::size_t kReadyVoices = 128;
} // namespace

AudioMixer::AudioMixer() {
    voices_.reserve(kReadyVoices);
    spare_.reserve(kReadyVoices);
}

AudioMixer::Voices::iterator AudioMixer::retire(Voices::iterator it) {
    // The successor is taken first, because extracting the node would leave no way to step on from
    // it; other iterators stay valid.
    auto next = std::next(it);
    Voices::node_type node = voices_.extract(it);
    // A spare node must not keep the clip's samples in memory.
    node.mapped().clip.reset();
    // Bounded by the reserved capacity, so push_back never reallocates here; a node beyond that is
    // freed on return.
    if (spare_.size() < spare_.capacity()) spare_.push_back(std::move(node));
    return next;
}

AudioMixer::VoiceId AudioMixer::play(AudioClipPtr clip, const VoiceSettings& s) {
    // Empty clips are refused because wrap takes a remainder by the frame count.
    if (!clip || clip->frameCount() == 0) return 0;
    std::lock_guard lock(mutex_);
    Voice v;
    v.clip = std::move(clip);
    v.position = std::max(0.0, double(s.startTime) * v.clip->frequency());
    v.volume = std::max(0.0f, s.volume);
    v.pitch = std::max(0.0f, s.pitch);
    v.loop = s.loop;
    // A start time past the end wraps round in a looping voice, but leaves nothing to play in any
    // other.
    if (!wrap(v)) return 0;
    const VoiceId id = nextId_++;
    if (spare_.empty()) {
        voices_.emplace(id, std::move(v));
    } else {
        Voices::node_type node = std::move(spare_.back());
        spare_.pop_back();
        // An extracted node's key may be changed, so the old allocation enters the map again under
        // the new id.
        node.key() = id;
        node.mapped() = std::move(v);
        voices_.insert(std::move(node));
    }
    return id;
}

void AudioMixer::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(id); it != voices_.end()) retire(it);
}

void AudioMixer::stopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void AudioMixer::setVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(id); it != voices_.end()) it->second.volume = std::max(0.0f, volume);
}

void AudioMixer::setPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    // Pitch never goes below zero, so positions only move forward and stay valid as frame indices.
    // At zero the voice holds its place and does not end.
    if (auto it = voices_.find(id); it != voices_.end()) it->second.pitch = std::max(0.0f, pitch);
}

void AudioMixer::setLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(id); it != voices_.end()) it->second.loop = loop;
}

void AudioMixer::setPaused(VoiceId id, bool paused) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
}

void AudioMixer::setTime(VoiceId id, float seconds) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(id); it != voices_.end()) {
        it->second.position = std::max(0.0, double(seconds) * it->second.clip->frequency());
        // Seeking a voice without loop to its end or beyond finishes it at once.
        if (!wrap(it->second)) retire(it);
    }
}

bool AudioMixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return voices_.count(id) != 0;
}

bool AudioMixer::isPaused(VoiceId id) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.paused;
}

float AudioMixer::time(VoiceId id) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return 0.0f;
    // Time is measured in the clip, not in real seconds: at pitch 2 it runs twice as fast.
    return static_cast<float>(it->second.position / it->second.clip->frequency());
}

std::size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void AudioMixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void AudioMixer::setGlobalPause(bool paused) {
    std::lock_guard lock(mutex_);
    globalPause_ = paused;
}

bool AudioMixer::globalPause() const {
    std::lock_guard lock(mutex_);
    return globalPause_;
}

void AudioMixer::setOutputFrequency(int frequency) {
    std::lock_guard lock(mutex_);
    if (frequency > 0) outputFrequency_ = frequency;
}

int AudioMixer::outputFrequency() const {
    std::lock_guard lock(mutex_);
    return outputFrequency_;
}

// Positions valid for reading are 0 up to but not including the frame count. In a looping clip of
// 100 frames, 250 becomes 50; the remainder handles several laps at once and keeps the fraction.
bool AudioMixer::wrap(Voice& v) {
    const auto length = static_cast<double>(v.clip->frameCount());
    if (v.position < length) return true;
    if (!v.loop) return false;
    v.position = std::fmod(v.position, length);
    return true;
}

void AudioMixer::advance(float seconds) {
    std::lock_guard lock(mutex_);
    if (globalPause_ || seconds <= 0.0f) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // Half a second of a 44100 Hz clip at pitch 2 moves on 44100 frames. The output rate plays
        // no part here.
        if (!v.paused) v.position += double(seconds) * v.clip->frequency() * v.pitch;
        if (wrap(v))
            ++it;
        else
            it = retire(it);
    }
}

void AudioMixer::mix(float* out, int frames, int channels) {
    // Voices are added onto the buffer, so it must start at zero. Clearing it before the pause
    // check also makes a paused mix silent.
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
    std::lock_guard lock(mutex_);
    if (globalPause_ || frames <= 0) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (v.paused) {
            ++it;
            continue;
        }
        const AudioClip& clip = *v.clip;
        const std::size_t length = clip.frameCount();
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output moves 0.5
        // each time, so every second output frame falls midway between two samples.
        const double step = double(v.pitch) * clip.frequency() / outputFrequency_;
        const float gain = v.volume * master_;
        bool alive = true;
        for (int f = 0; f < frames; ++f) {
            if (!wrap(v)) {
                alive = false;
                break;
            }
            // Linear interpolation covers clips at other rates than the device's and pitch changes.
            const auto i0 = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - double(i0));
            std::size_t i1 = i0 + 1;
            // Past the last frame a loop blends towards its first frame, which keeps the seam
            // smooth; otherwise the last sample is held.
            if (i1 >= length) i1 = v.loop ? 0 : i0;
            float* o = out + static_cast<std::ptrdiff_t>(f) * channels;
            if (channels == 1) {
                // A mono output takes the average of both sides; for a mono clip both are the same
                // sample, so its level is unchanged.
                const float a = (clip.sample(i0, 0) + clip.sample(i0, 1)) * 0.5f;
                const float b = (clip.sample(i1, 0) + clip.sample(i1, 1)) * 0.5f;
                o[0] += gain * (a + (b - a) * frac);
            } else {
                for (int c = 0; c < 2; ++c) {
                    const float a = clip.sample(i0, c), b = clip.sample(i1, c);
                    o[c] += gain * (a + (b - a) * frac);
                }
            }
            v.position += step;
        }
        // The last step may have reached the end exactly. Checking now retires the voice in this
        // call, so isPlaying does not report it until the next mix.
        if (alive && !wrap(v)) alive = false;
        if (alive)
            ++it;
        else
            it = retire(it);
    }
    // Limits the finished sum rather than each voice, since several voices within range can still
    // add up beyond 1.
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(frames) * channels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace engine
