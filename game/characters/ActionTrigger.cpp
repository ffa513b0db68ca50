/*
 * Turns the contact of a melee hit box with a person into a hit: it raises the shared target and
 * action flags, passes the damage to the person, plays the blow's sound and then switches its own
 * collider off. ChangeGun switches a limb's or the knife's collider on when a blow starts.
 */
#include "game/characters/ActionTrigger.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

#include "engine/physics/CapsuleCollider.h"
#include "game/characters/AICharacterControl.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/CrossIndication.h"
#include <string>

namespace game {

void ActionTrigger::Start() {
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->clip = audioClip;
}

void ActionTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Human")) return;
    if (!CrossIndication::target) CrossIndication::target = true;
    if (!ChangeGun::isAction) ChangeGun::isAction = true;
    // A tagged object without this component still raises both flags and sounds the blow; only the
    // damage is skipped.
    if (auto* person = other.gameObject().getComponent<AICharacterControl>()) person->deadAfterBullet(damage);
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
    // One hit per blow: the melee logic arms the box again for the next.
    if (auto* box = gameObject().getComponent<engine::CapsuleCollider>()) box->setEnabled(false);
}

} // namespace game

using game::ActionTrigger;
DT_REGISTER(ActionTrigger, engine::Behaviour) {
    DT_FIELDS(c, damage);
    c.property("audioClip",
               [](ActionTrigger& t) { return t.audioClip ? t.audioClip->name() : std::string(); });
}
