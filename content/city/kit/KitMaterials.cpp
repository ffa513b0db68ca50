#include "content/city/kit/KitMaterials.h"

#include "content/city/kit/FacadePainter.h"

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
    r.texture = texture(m);
    r.emissiveTexture = lightTexture(m);
    // The lamp glass shines at full strength whatever the hour: it is what a lamp is.
    r.emissive = glowColour(m) * (m == KitMaterial::Glow ? 1.0f : glow);
}

} // namespace content::kit
