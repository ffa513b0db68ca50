#pragma once
// The tracer's line: a thin box stretched between two points given in its object's own frame, fading
// out from the moment the object is switched on. With a weapon set, it turns its object along that
// weapon's last aim ray each time it is switched on, so the line follows the shot, not the barrel.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/WeaponGeneric.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace game {

class TraceFXLine : public engine::Behaviour {
public:
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f, 0.0f, 1.0f};
    float width = 0.02f;
    glm::vec4 colour{1.0f, 0.9f, 0.5f, 1.0f};
    float fadeTime = 0.15f; // seconds from full colour to transparent
    engine::Ref<WeaponGeneric> weapon;

    // Point 0 is the start, point 1 the end.
    void setPosition(int index, const glm::vec3& point);
    glm::vec3 getPosition(int index) const { return index == 0 ? start : end; }
    // The box that draws the line (made when the component wakes).
    engine::MeshRenderer* box() const { return box_.get(); }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void place();
    engine::Ref<engine::MeshRenderer> box_;
    float enabledAt_ = 0.0f;
};

} // namespace game
