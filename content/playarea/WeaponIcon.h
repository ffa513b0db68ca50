#pragma once
// A caption that shows only while its weapon icon is switched on, so the five icons stacked in one
// place read as one.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace content {

class WeaponIcon : public engine::Behaviour {
public:
    engine::Ref<engine::Image> icon;

    void LateUpdate() override;
};

} // namespace content
