/*
 * Plays three clips through the one AudioSource on the object, so starting one replaces whatever
 * was playing. Start finds the weapon, and Update passes followWeaponStatus a callback each for
 * idle, shot and reload, which decide from the source's present state whether to start their clip.
 * Without a source nothing plays.
 */
#include "game/combat/WeaponSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/combat/StatusFollowers.h"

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
    followWeaponStatus(
        weaponScript, weaponStatus,
        [&] {
            // With forceIdle off, the tail of a shot or reload plays out before the hum begins.
            if (source->isPlaying()) {
                if (forceIdle) source->stop();
            } else {
                playClip(*source, idleSound);
            }
        },
        [&] {
            // With breakFireSound off, a shot makes no sound while another clip, even the hum, is
            // still playing.
            if (breakFireSound || !source->isPlaying()) playClip(*source, fireSound);
        },
        [&] {
            // Comparing the clip lets a running reload sound go on instead of restarting, while a
            // shot or hum is replaced at once.
            if (!(source->isPlaying() && source->clip == reloadSound)) playClip(*source, reloadSound);
        });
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
