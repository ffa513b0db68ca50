#include "game/combat/MuzzleFX.h"

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace game {

void MuzzleFX::Update() {
    const float s = engine::Random::range(scaleParam, 3.0f * scaleParam);
    transform().setLocalScale(scaleVector * s);
    // Only the roll about the barrel changes; the flash keeps facing where it was authored to face.
    eulerAngles = transform().localEulerAngles();
    eulerAngles.z = engine::Random::range(0.0f, rotationSpeed * 90.0f);
    transform().setLocalEulerAngles(eulerAngles);
}

} // namespace game

using game::MuzzleFX;
DT_REGISTER(MuzzleFX, engine::Behaviour) {
    DT_FIELDS(c, scaleParam, scaleVector, rotationSpeed, eulerAngles);
}
