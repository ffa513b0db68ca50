#pragma once
// The surface that hit rays and projectiles harm: it takes hit marks, is pushed by hits and loses a
// durability that ends with the object replaced by its wreckage.
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics.h"

namespace engine {
class GameObject;
}

namespace game {

enum class MaterialType { basic = 0, reactive = 1, destructable = 2, reactive_destructable = 3 };

class MaterialGeneric : public engine::Behaviour {
public:
    MaterialType type = MaterialType::basic;
    float durability = 0.0f;
    float physicReactivity = 10.0f; // push per unit of damage
    engine::Prefab wreck;
    engine::Prefab decal;
    bool isPlayer = false; // the player's body: blood marks sit at a fixed spot

    // A hit ray's damage: mark at the hit point, durability, push into the surface.
    void applyDamage(float amount, const engine::RaycastHit& hit, bool createDecals);
    // Durability only.
    void applyDamage(float amount);
    // A blood mark on this object, turned towards `facing`.
    void applyBlood(bool createDecals, engine::GameObject* facing);
    void decDurability(float amount);
    void incDurability(float amount);
};

} // namespace game
