#pragma once
// A melee hit box of the player (hand, leg or knife): one blow, one hit.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace game {

class ActionTrigger : public engine::Behaviour {
public:
    int damage = 10;
    engine::AudioClipPtr audioClip;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
