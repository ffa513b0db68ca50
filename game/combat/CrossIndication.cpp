#include "game/combat/CrossIndication.h"

#include "engine/core/Registry.h"

using game::CrossIndication;
DT_REGISTER(CrossIndication, engine::Behaviour) {
    DT_STATICS(c, distance, target);
}
