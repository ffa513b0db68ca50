#include "game/combat/WeaponSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {
namespace {
void playClip(engine::AudioSource& source, const engine::AudioClipPtr& clip) {
    source.clip = clip;
    source.play();
}
} // namespace

void WeaponSounds::Start() {
    weaponScript = gameObject().getComponent<WeaponGeneric>();
    // The status decides what plays; a source that started by itself would play over it.
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->playOnAwake = false;
}

void WeaponSounds::Update() {
    auto* source = gameObject().getComponent<engine::AudioSource>();
    if (!source) return;
    if (WeaponGeneric* w = weaponScript.get()) weaponStatus = w->weaponStatus;
    switch (weaponStatus) {
    case WeaponStatus::none:
        break;
    case WeaponStatus::idle:
        if (source->isPlaying()) {
            if (forceIdle) source->stop();
        } else {
            playClip(*source, idleSound);
        }
        break;
    case WeaponStatus::fire:
        if (breakFireSound || !source->isPlaying()) playClip(*source, fireSound);
        break;
    case WeaponStatus::reload:
        if (!(source->isPlaying() && source->clip == reloadSound)) playClip(*source, reloadSound);
        break;
    }
}

} // namespace game

using game::WeaponSounds;
namespace {
std::string clipName(const engine::AudioClipPtr& clip) {
    return clip ? clip->name() : std::string();
}
} // namespace
DT_REGISTER(WeaponSounds, engine::Behaviour) {
    c.property("idleSound", [](WeaponSounds& s) { return clipName(s.idleSound); });
    c.property("fireSound", [](WeaponSounds& s) { return clipName(s.fireSound); });
    c.property("reloadSound", [](WeaponSounds& s) { return clipName(s.reloadSound); });
    DT_FIELDS(c, breakFireSound, forceIdle, weaponScript, weaponStatus);
    c.executionOrder(10);
}
