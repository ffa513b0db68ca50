#pragma once
// The target marker over the chosen enemy. Its two statics are the game's target lock and the squared
// distance to the chosen enemy, read and written by the melee code, the street people and the cameras.
#include "engine/core/Component.h"

namespace game {

class CrossIndication : public engine::Behaviour {
public:
    static inline float distance = 0.0f;
    static inline bool target = false;
};

} // namespace game
