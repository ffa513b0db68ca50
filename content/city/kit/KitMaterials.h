#pragma once
// The kit's shared textures, painted once on first use and handed to every renderer that draws a kit
// material, so pieces with one material batch and instance together.
#include "content/city/kit/KitMaterial.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <glm/vec3.hpp>

#include <array>
#include <memory>

namespace content::kit {

class KitMaterials {
public:
    // How strongly lit windows, shops and lamps shine; the day's light can turn it up at dusk.
    static constexpr float kDaylightGlow = 0.35f;

    // Painted on the first call, then shared for the process's life.
    static const KitMaterials& shared();

    std::shared_ptr<engine::Texture> texture(KitMaterial m) const;
    std::shared_ptr<engine::Texture> lightTexture(KitMaterial m) const;
    glm::vec3 glowColour(KitMaterial m) const;
    // The layer of kLayeredMaterial's textures that draws `m`; -1 for Glow, whose light keeps its
    // strength at any hour where the windows' follows the day.
    static int layerOf(KitMaterial m);
    // kLayeredMaterial's colour and light textures: Plain's white and black, then the others in order.
    std::shared_ptr<engine::Texture> layers() const { return layers_; }
    std::shared_ptr<engine::Texture> lightLayers() const { return lightLayers_; }
    // Sets the renderer's texture, light texture and glow for `m`, at `glow` times the full light.
    void apply(KitMaterial m, engine::MeshRenderer& r, float glow = kDaylightGlow) const;

private:
    KitMaterials();
    std::array<std::shared_ptr<engine::Texture>, kKitMaterialCount> colour_, light_;
    std::shared_ptr<engine::Texture> layers_, lightLayers_;
};

} // namespace content::kit
