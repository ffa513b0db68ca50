#pragma once
// The vehicles' sounds, synthesised once and shared by every vehicle: the engines of a car and of a
// motorbike (each an off-load and an on-load loop), the tyres' squeal, the police siren, the horn, four
// crashes from a knock to a wreck, an explosion, and the doors.
#include "engine/audio/AudioClip.h"
#include "packages/vehicles/EngineSoundSet.h"

#include <vector>

namespace content::vehicles {

class VehicleSoundKit {
public:
    // A four-cylinder four-stroke: two firings per turn of the crank.
    static constexpr float kCarEngineRpm = 2000.0f;
    static constexpr int kCarCylinders = 4;
    // A high-revving four-cylinder bike, made at higher revs: a higher, harder note.
    static constexpr float kBikeEngineRpm = 4000.0f;
    static constexpr int kBikeCylinders = 4;
    // The siren's two notes, a fourth apart, each held for kSirenNoteSeconds.
    static constexpr float kSirenLowHz = 435.0f;
    static constexpr float kSirenHighHz = 580.0f;
    static constexpr float kSirenNoteSeconds = 0.6f;

    // The number of firings a second at `rpm`: the engine note's fundamental.
    static float firingHz(float rpm, int cylinders) {
        return rpm / 60.0f * static_cast<float>(cylinders) / 2.0f;
    }

    static engine::AudioClipPtr carEngine();
    static engine::AudioClipPtr carEngineLoad();
    static engine::AudioClipPtr bikeEngine();
    static engine::AudioClipPtr bikeEngineLoad();
    static engine::AudioClipPtr squeal();
    static engine::AudioClipPtr siren();
    static engine::AudioClipPtr horn();
    static engine::AudioClipPtr bikeHorn();
    // Lightest first: a knock, a dent, a smash, a wreck with breaking glass.
    static const std::vector<engine::AudioClipPtr>& crashes();
    static engine::AudioClipPtr explosion();
    static engine::AudioClipPtr doorOpen();
    static engine::AudioClipPtr doorClose();

    // Everything an EngineSound of a car or a bike plays (the siren is there for the police's).
    static packages::EngineSoundSet carSounds();
    static packages::EngineSoundSet bikeSounds();
};

} // namespace content::vehicles
