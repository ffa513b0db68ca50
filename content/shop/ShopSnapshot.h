#pragma once
// Takes one picture: lets its camera draw into its render target on the first frame, then switches the
// camera and the whole booth off, so a still picture costs nothing afterwards.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace content {

class ShopSnapshot : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> camera;
    int framesSeen = 0;

    void LateUpdate() override;
};

} // namespace content
