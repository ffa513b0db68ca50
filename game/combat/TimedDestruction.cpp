/*
 * Destroys its object once the deadline has passed and ReadyToDestroy is set, a flag that
 * visibility callbacks switch when onlyIfNotVisible is on.
 */
#include "game/combat/TimedDestruction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace game {

void TimedDestruction::Start() {
    // The duration becomes a point in time: 3 seconds, started at 10, gives 13.
    lifeTime = engine::Time::time() + lifeTime;
    ReadyToDestroy = !onlyIfNotVisible;
}

void TimedDestruction::Update() {
    if (engine::Time::time() > lifeTime && ReadyToDestroy) engine::destroy(gameObject());
}

void TimedDestruction::OnBecameVisible() {
    if (onlyIfNotVisible) ReadyToDestroy = false;
}

void TimedDestruction::OnBecameInvisible() {
    if (onlyIfNotVisible) ReadyToDestroy = true;
}

} // namespace game

using game::TimedDestruction;
DT_REGISTER(TimedDestruction, engine::Behaviour) {
    DT_FIELDS(c, lifeTime, onlyIfNotVisible, ReadyToDestroy);
}
