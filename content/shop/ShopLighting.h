#pragma once
// The shop's studio light: a key light from in front and above, more fill, no haze. The scene's light
// is the engine's for every scene, so the one found on arrival is put back when the shop closes.
#include "engine/core/Component.h"
#include "engine/render/RenderBackend.h"

#include <glm/vec3.hpp>

namespace content {

class ShopLighting : public engine::Behaviour {
public:
    // The way the key light travels.
    static glm::vec3 direction();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::SceneLighting before_;
    bool applied_ = false;
};

} // namespace content
