#pragma once
// The engine applies queued input at step 1 once anything has been fed.
#include "engine/core/Service.h"
#include "engine/input/Input.h"

namespace engine {

class InputService final : public EngineService {
public:
    void onInput() override { InputFeed::applyQueued(); }
};

} // namespace engine
