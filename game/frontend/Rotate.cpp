/*
 * Turns its object a little each frame, scaled by frame time: 90 degrees per second over 0.02 s
 * gives 1.8 degrees.
 */
#include "game/frontend/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace game {

void Rotate::Update() {
    const float d = engine::Time::deltaTime();
    gameObject().transform().rotate({X * d, Y * d, Z * d}, engine::Space::Self);
}

} // namespace game

using game::Rotate;
DT_REGISTER(Rotate, engine::Behaviour) {
    DT_FIELDS(c, X, Y, Z);
}
