#pragma once
// Fits a user-interface panel into the part of the screen that notches and rounded corners leave free,
// and refits it on the frame after the safe area changes (a turn of the phone, say).
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace game {

class ScreenSafeArea : public engine::Behaviour {
public:
    // The safe area last applied, in pixels; all zero until the first frame applies one.
    engine::Rect lastSafeArea;
    // The layout rectangle the panel's pixels are measured against: the object's own, else an
    // ancestor's.
    engine::Ref<engine::RectTransform> parentRect;

    void Start() override;
    void Update() override;
    void ApplySafeArea();
};

} // namespace game
