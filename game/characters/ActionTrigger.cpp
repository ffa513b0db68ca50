#include "game/characters/ActionTrigger.h"

#include "engine/core/Registry.h"

using game::ActionTrigger;
DT_REGISTER(ActionTrigger, engine::Behaviour) {
    DT_FIELDS(c, damage);
    c.property("audioClip",
               [](ActionTrigger& t) { return t.audioClip ? t.audioClip->name() : std::string(); });
}
