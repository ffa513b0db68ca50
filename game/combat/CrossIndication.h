#pragma once
// The target marker over the chosen enemy: it faces the camera, shrinks as the enemy comes near and
// shows blue, or red once locked. Its two statics are the game's target lock and the squared distance
// to the chosen enemy, read and written by the melee code, the street people and the cameras.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <glm/vec3.hpp>

namespace game {

class CrossIndication : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> player; // the camera's node, which the marker faces
    static inline float distance = 0.0f;
    static inline bool target = false;
    glm::vec3 newScale{1.0f};
    glm::vec3 defaultScale{1.0f};
    engine::Ref<engine::GameObject> blue;
    engine::Ref<engine::GameObject> red;

    void Start() override;
    void Update() override;
};

} // namespace game
