#pragma once
// A tracer that grows from the barrel a little every frame once its delay has passed, then switches
// its own object off until the next shot shows it again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/TraceFXLine.h"

namespace game {

class TraceFX : public engine::Behaviour {
public:
    float ActivityTime = 0.1f;
    float minZ = 0.0f;
    float maxZ = 0.0f;
    float speed = 0.0f; // added to z every frame, not every second
    engine::Ref<TraceFXLine> Trace;
    float RemainActivityTime = 0.0f;
    float z = 0.0f;

    void Start() override;
    void OnEnable() override;
    void Update() override;
};

} // namespace game
