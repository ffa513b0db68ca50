/*
 * Plays the weapon model's clips through the Animation player on its own object, which Update
 * looks up anew each frame. The player goes into the reactions passed to followWeaponStatus;
 * without one, Update returns early and weaponStatus stays as it was. A clip that is not set is
 * skipped.
 */
#include "game/combat/WeaponAnimation.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/combat/StatusFollowers.h"

namespace game {
namespace {
// The player knows clips by name; a clip set here but not added to the player is added on first use.
const std::string& ensureClip(engine::Animation& player, const engine::AnimationClipPtr& clip) {
    if (!player.state(clip->name())) player.addClip(clip);
    return clip->name();
}
} // namespace

void WeaponAnimation::Start() {
    weaponScript = gameObject().getComponent<WeaponGeneric>();
}

void WeaponAnimation::Update() {
    auto* player = gameObject().getComponent<engine::Animation>();
    if (!player) return;
    followWeaponStatus(
        weaponScript, weaponStatus,
        [&] {
            // Queued rather than played at once, so the recoil or reload under way is not cut off
            // by idle.
            if (idleAnimation) player->crossFadeQueued(ensureClip(*player, idleAnimation), 0.3f);
        },
        [&] {
            if (!fireAnimation) return;
            const std::string& name = ensureClip(*player, fireAnimation);
            // Rewinding first makes a shot that lands during the previous recoil start the clip
            // from its beginning again.
            if (player->isPlaying(name)) player->rewind(name);
            player->play(name);
        },
        [&] {
            if (reloadAnimation) player->play(ensureClip(*player, reloadAnimation));
        });
}

} // namespace game

using game::WeaponAnimation;
namespace {
std::string clipName(const engine::AnimationClipPtr& clip) {
    return clip ? clip->name() : std::string();
}
} // namespace
DT_REGISTER(WeaponAnimation, engine::Behaviour) {
    // The clips are exposed by name, through a getter alone; an unset clip reads as an empty
    // string.
    c.property("idleAnimation", [](WeaponAnimation& a) { return clipName(a.idleAnimation); });
    c.property("fireAnimation", [](WeaponAnimation& a) { return clipName(a.fireAnimation); });
    c.property("reloadAnimation", [](WeaponAnimation& a) { return clipName(a.reloadAnimation); });
    DT_FIELDS(c, weaponScript, weaponStatus);
    c.executionOrder(10);
}
