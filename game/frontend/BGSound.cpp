#include "game/frontend/BGSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

void BGSound::Awake() {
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

void playClickSound() {
    engine::GameObject* sound = engine::GameObject::find("ForSound");
    if (!sound) return;
    if (auto* bg = sound->getComponent<BGSound>(); bg && bg->BT_Sound) bg->BT_Sound->play();
}

} // namespace game

using game::BGSound;
DT_REGISTER(BGSound, engine::Behaviour) {
    c.field("BG_Sound", &BGSound::BG_Sound)
        .field("BT_Sound", &BGSound::BT_Sound)
        .staticField("instance", &BGSound::instance)
        .staticProperty("Instance", [] { return static_cast<engine::Object*>(BGSound::Instance()); })
        .op("Play_BG_Sound", &BGSound::Play_BG_Sound)
        .op("Stop_BG_Sound", &BGSound::Stop_BG_Sound)
        .op("BT_Sound_Effect", &BGSound::BT_Sound_Effect);
}
