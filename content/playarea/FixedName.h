#pragma once
// Gives a template's copy a name of its own instead of "NAME(Clone)", for the few people the game's
// rules know by their exact names.
#include "engine/core/Component.h"

#include <string>

namespace content {

class FixedName : public engine::Behaviour {
public:
    std::string objectName;
    void Awake() override;
};

} // namespace content
