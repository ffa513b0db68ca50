#pragma once
// The stock presentation of a firearm, for scenes that have no authored effects of their own: a
// flickering flash and a tracer switched on by each shot, a casing thrown out sideways, and
// synthesised shot, reload and empty-click sounds.
#include "engine/audio/AudioClip.h"
#include "game/combat/WeaponGeneric.h"

namespace game {

class WeaponFXKit {
public:
    // The template of the spent casing: a small brass box with a body, gone a few seconds later.
    static constexpr const char* kCasingTemplate = "WeaponCasing";
    static constexpr float kCasingLifetime = 3.0f;

    static engine::AudioClipPtr shotSound();
    static engine::AudioClipPtr reloadSound();
    static engine::AudioClipPtr emptyClickSound();

    // Adds the effects, the casing ejector and the sounds to the weapon's object, at its emission
    // point (the custom emitter when set). Call once, before the weapon's first frame.
    static void equip(WeaponGeneric& weapon);
};

} // namespace game
