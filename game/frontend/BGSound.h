#pragma once
// The process-wide sound object "ForSound": menu music, the button click, and the audio listener
// whenever no play scene holds it. Later copies in reloaded scenes remove themselves.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class BGSound : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> BG_Sound;
    engine::Ref<engine::AudioSource> BT_Sound;
    static inline engine::Ref<BGSound> instance;
    static BGSound* Instance() { return instance.get(); }

    void Awake() override;
    void Play_BG_Sound();
    void Stop_BG_Sound();
    void BT_Sound_Effect();
};

// The click of every screen's buttons: the "ForSound" object's button sound, or silence without it.
void playClickSound();

} // namespace game
