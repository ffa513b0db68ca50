#pragma once
// The menu's music and its button click, synthesised: a four-bar loop in A minor at a steady tempo,
// with a kick on every beat, a snare on the back beats, closed hats on the off-beats, a bass line on
// the chord roots and a lead tune over it.
#include "engine/audio/AudioClip.h"

#include <vector>

namespace content {

class MenuMusic {
public:
    static constexpr float kBeatsPerMinute = 112.0f;
    static constexpr int kBars = 4;
    static constexpr int kBeatsPerBar = 4;
    static constexpr int kRate = engine::AudioClip::kDefaultFrequency;
    // The bass's root in each bar, in hertz (A2, F2, C3, G2).
    static constexpr float kBassRoots[kBars] = {110.0f, 87.31f, 130.81f, 98.0f};

    static float beatSeconds() { return 60.0f / kBeatsPerMinute; }
    static float loopSeconds() { return beatSeconds() * kBeatsPerBar * kBars; }
    // One loop, mono, ends meeting so that it repeats without a seam.
    static std::vector<float> loopSamples();
    static engine::AudioClipPtr loop();
    // A short wooden tick with a bright top.
    static engine::AudioClipPtr click();
};

} // namespace content
