#pragma once
// What a bike holds for the game besides its driving: for now its target marker, made from its own
// template when the player's targeting chooses it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace game {

class BikeComponents : public engine::Behaviour {
public:
    // Inactive until the vehicle is wrecked (DestroyFarObject shows it).
    engine::Ref<engine::Transform> Explosion;
    engine::Prefab cross; // the marker template

    // The marker made as a child of the bike, its node returned; none without a template.
    engine::Transform* CrossInstantiate();
    // An existing marker moved under the bike, 1.2 above its origin.
    void CrossVisible(engine::Transform* temp);
};

} // namespace game
