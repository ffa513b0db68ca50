/*
 * Runs a tracer line's far end from minZ to maxZ, then switches the object off; enabling it again
 * restarts the run at minZ.
 */
#include "game/combat/TraceFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace game {

void TraceFX::Start() {
    Trace = gameObject().getComponent<TraceFXLine>();
    z = minZ;
    RemainActivityTime = engine::Time::time() + ActivityTime;
}

void TraceFX::OnEnable() {
    z = minZ;
}

void TraceFX::Update() {
    const float now = engine::Time::time();
    if (now < RemainActivityTime) return;
    if (z < maxZ) {
        // The step is per update, not per second: from 0 to 10 at speed 2 takes five updates.
        z += speed;
    } else {
        z = minZ;
        gameObject().setActive(false);
        RemainActivityTime = now + ActivityTime;
    }
    if (TraceFXLine* line = Trace.get()) line->setPosition(1, glm::vec3(0.0f, 0.0f, z));
}

} // namespace game

using game::TraceFX;
DT_REGISTER(TraceFX, engine::Behaviour) {
    DT_FIELDS(c, ActivityTime, minZ, maxZ, speed, Trace);
    DT_READ_ONLY(c, RemainActivityTime, z);
}
