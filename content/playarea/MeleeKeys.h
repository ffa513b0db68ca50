#pragma once
// On a keyboard, J punches, K kicks and L stabs: each key taps its fighting control on the HUD, so a key
// does what the control would and only while that control is shown.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace content {

class MeleeKeys : public engine::Behaviour {
public:
    engine::Ref<engine::Button> punch;
    engine::Ref<engine::Button> kick;
    engine::Ref<engine::Button> knife;

    void Update() override;
};

} // namespace content
