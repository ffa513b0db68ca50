#include "content/city/kit/KitMaterials.h"

#include "content/city/kit/FacadePainter.h"

#include <cstdint>
#include <vector>

namespace content::kit {

const KitMaterials& KitMaterials::shared() {
    static const KitMaterials materials;
    return materials;
}

KitMaterials::KitMaterials() {
    for (int s = 0; s < kFacadeStyleCount; ++s) {
        const auto m = static_cast<std::size_t>(facadeMaterial(static_cast<FacadeStyle>(s)));
        PaintedTexture t = FacadePainter::facade(static_cast<FacadeStyle>(s));
        colour_[m] = std::move(t.colour);
        light_[m] = std::move(t.light);
    }
    PaintedTexture shop = FacadePainter::shopfront();
    colour_[static_cast<std::size_t>(KitMaterial::Shopfront)] = std::move(shop.colour);
    light_[static_cast<std::size_t>(KitMaterial::Shopfront)] = std::move(shop.light);
    colour_[static_cast<std::size_t>(KitMaterial::Asphalt)] = FacadePainter::asphalt();
    colour_[static_cast<std::size_t>(KitMaterial::Pavement)] = FacadePainter::pavement();

    // Every layer is painted at the painter's one size; a material without a texture of its own is
    // white in colour and black in light, as it draws without one.
    static constexpr int side = FacadePainter::kSize;
    const auto plain = [](std::uint8_t v) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(side * side * 4), v);
        for (std::size_t i = 3; i < px.size(); i += 4)
            px[i] = 255;
        return std::make_shared<engine::Texture>(side, side, std::move(px));
    };
    const std::shared_ptr<engine::Texture> white = plain(255), black = plain(0);
    std::vector<std::shared_ptr<engine::Texture>> colour, light;
    for (int m = 0; m < kKitMaterialCount; ++m) {
        const auto k = static_cast<KitMaterial>(m);
        if (layerOf(k) < 0) continue;
        colour.push_back(colour_[static_cast<std::size_t>(m)] ? colour_[static_cast<std::size_t>(m)] : white);
        light.push_back(light_[static_cast<std::size_t>(m)] ? light_[static_cast<std::size_t>(m)] : black);
    }
    layers_ = engine::Texture::layered(colour, "kit layers");
    lightLayers_ = engine::Texture::layered(light, "kit light layers");
}

int KitMaterials::layerOf(KitMaterial m) {
    if (m == KitMaterial::Glow) return -1;
    const int i = static_cast<int>(m);
    return i < static_cast<int>(KitMaterial::Glow) ? i : i - 1;
}

std::shared_ptr<engine::Texture> KitMaterials::texture(KitMaterial m) const {
    return colour_[static_cast<std::size_t>(m)];
}

std::shared_ptr<engine::Texture> KitMaterials::lightTexture(KitMaterial m) const {
    return light_[static_cast<std::size_t>(m)];
}

glm::vec3 KitMaterials::glowColour(KitMaterial m) const {
    if (m == KitMaterial::Glow) return {1.0f, 0.90f, 0.70f};
    if (light_[static_cast<std::size_t>(m)]) return glm::vec3(1.0f);
    return glm::vec3(0.0f);
}

void KitMaterials::apply(KitMaterial m, engine::MeshRenderer& r, float glow) const {
    if (m == kLayeredMaterial) {
        // Layers without light are black in the light texture, so one strength serves them all.
        r.texture = layers_;
        r.emissiveTexture = lightLayers_;
        r.emissive = glm::vec3(glow);
        return;
    }
    r.texture = texture(m);
    r.emissiveTexture = lightTexture(m);
    // The lamp glass shines at full strength whatever the hour: it is what a lamp is.
    r.emissive = glowColour(m) * (m == KitMaterial::Glow ? 1.0f : glow);
}

} // namespace content::kit
