#pragma once
// A part of a template that leaves it on its first frame, staying where it stands in the world: it is
// placed with the rest (turned and moved as the copy is), then lives on its own, untouched when the rest
// is hidden or removed.
#include "engine/core/Component.h"

namespace content {

class StandsAlone : public engine::Behaviour {
public:
    void Start() override;
};

} // namespace content
