#pragma once
// The projectile of a missile weapon: an impact effect on contact and, when explosive, a sphere grown
// for a frame that damages the destructible objects it reaches.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

#include <glm/vec3.hpp>
#include <vector>

namespace game {

class Missile : public engine::Behaviour {
public:
    float damage = 0.0f;
    bool destroyOnCollision = true;
    engine::Prefab fxTemplate;
    bool multiFx = true; // false: only the first contact makes an effect
    bool explosible = false;
    float explosionSize = 0.0f;

    void setDamage(float damageValue) { damage = damageValue; }
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine impact(engine::Ref<engine::GameObject> other, glm::vec3 point, glm::vec3 normal);
    void damageOnce(engine::GameObject& object);
    std::vector<engine::Ref<engine::GameObject>> damaged_; // one explosion hurts each object once
};

} // namespace game
