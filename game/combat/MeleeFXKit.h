#pragma once
// The stock hit sounds of the player's melee blows, for scenes that have no recorded ones: a dull thud
// for a punch, a heavier one for a kick, a short slash for the knife, each given to a hit box together
// with the sound source that plays it.
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"

namespace game {

class MeleeFXKit {
public:
    static engine::AudioClipPtr punchSound();
    static engine::AudioClipPtr kickSound();
    static engine::AudioClipPtr knifeSound();

    // Gives the hit box's ActionTrigger `clip` and a sound source of its own to play it from. Call once,
    // before the hit box's first frame (its ActionTrigger hands the clip to the source when it starts).
    static void equip(engine::GameObject& hitBox, engine::AudioClipPtr clip);
};

} // namespace game
