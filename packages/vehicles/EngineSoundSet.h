#pragma once
// The clips one vehicle's EngineSound plays, handed over by whoever builds the vehicle: the engine's two
// loops (made at `engineRpm`, so the note follows the revs by plain pitch), the tyres' squeal, the
// siren, the horn, the crashes from the lightest to the heaviest, and the doors. Any clip may be absent.
#include "engine/audio/AudioClip.h"

#include <vector>

namespace packages {

struct EngineSoundSet {
    engine::AudioClipPtr engine;     // off load: the note heard at a steady cruise or idle
    engine::AudioClipPtr engineLoad; // on load: laid over `engine` as the throttle opens
    float engineRpm = 1000.0f;       // the revs both engine loops were made at
    engine::AudioClipPtr squeal;
    engine::AudioClipPtr siren;
    engine::AudioClipPtr horn;
    std::vector<engine::AudioClipPtr> crashes; // lightest first
    engine::AudioClipPtr doorOpen;
    engine::AudioClipPtr doorClose;
};

} // namespace packages
