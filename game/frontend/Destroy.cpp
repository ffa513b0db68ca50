/*
 * Hands its own object to the engine for removal once, with time as the delay.
 */
#include "game/frontend/Destroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

void Destroy::Start() {
    engine::destroy(gameObject(), time);
}

} // namespace game

using game::Destroy;
DT_REGISTER(Destroy, engine::Behaviour) {
    DT_FIELDS(c, time);
}
