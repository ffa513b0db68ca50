#pragma once
// The kit's shared textures, painted once on first use and handed to every renderer that draws a kit
// material, so pieces with one material batch and instance together.
#include "content/city/kit/KitMaterial.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <glm/vec3.hpp>

#include <array>
#include <map>
#include <memory>
#include <mutex>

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
    // The layer of kLayeredMaterial's textures that draws `m`: its number.
    static int layerOf(KitMaterial m) { return static_cast<int>(m); }
    // kLayeredMaterial's colour texture: each material's own, white for those without.
    std::shared_ptr<engine::Texture> layers() const { return layers_; }
    // Its light texture at `glow`: the windows' and shops' light at that strength, already multiplied
    // in, as one draw has one strength for all its layers; lamp glass at its full colour whatever the
    // hour, as it is what a lamp is; black for the rest. Made on first use for each strength.
    std::shared_ptr<engine::Texture> lightLayers(float glow = kDaylightGlow) const;
    // Sets the renderer's texture, light texture and glow for `m`, at `glow` times the full light.
    void apply(KitMaterial m, engine::MeshRenderer& r, float glow = kDaylightGlow) const;

private:
    KitMaterials();
    std::array<std::shared_ptr<engine::Texture>, kKitMaterialCount> colour_, light_;
    std::shared_ptr<engine::Texture> layers_;
    mutable std::mutex lightMutex_;
    mutable std::map<float, std::shared_ptr<engine::Texture>> lightLayers_;
};

} // namespace content::kit
