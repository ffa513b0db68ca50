/*
 * Keeps one sound object alive across scene loads and plays music and clicks through it, skipping
 * a source that is not set.
 */
#include "game/frontend/BGSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

void BGSound::Awake() {
    // The return matters: a later copy must neither take over instance nor be kept across loads.
    // Comparing with this spares the holder itself.
    if (instance && instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    instance = this;
    engine::dontDestroyOnLoad(gameObject());
}

void BGSound::Play_BG_Sound() {
    if (BG_Sound) BG_Sound->play();
}

void BGSound::Stop_BG_Sound() {
    if (BG_Sound) BG_Sound->stop();
}

void BGSound::BT_Sound_Effect() {
    if (BT_Sound) BT_Sound->play();
}

// Finds the object by name rather than through instance, so the name must stay "ForSound".
void playClickSound() {
    engine::GameObject* sound = engine::GameObject::find("ForSound");
    if (!sound) return;
    if (auto* bg = sound->getComponent<BGSound>(); bg && bg->BT_Sound) bg->BT_Sound->play();
}

} // namespace game

using game::BGSound;
DT_REGISTER(BGSound, engine::Behaviour) {
    DT_FIELDS(c, BG_Sound, BT_Sound);
    DT_STATICS(c, instance);
    c.staticProperty("Instance", [] { return static_cast<engine::Object*>(BGSound::Instance()); });
    DT_OPS(c, Play_BG_Sound, Stop_BG_Sound, BT_Sound_Effect);
}
