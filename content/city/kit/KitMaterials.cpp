/*
 * Paints the kit's textures once and fits a renderer out for a material in one of two ways: with
 * that material's own textures, or with layered ones holding every material. The constructor fills
 * the colour and light arrays first, then stacks the colours into layers. Light layers are made
 * later, per glow strength, and cached behind a mutex because the shared instance is const. Both
 * stacks are filled in KitMaterial order, which is what makes a material's number its layer.
 */
#include "content/city/kit/KitMaterials.h"

#include "content/city/kit/FacadePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content::kit {
namespace {

// A layer of one colour, at the painter's size: every layer of a layered texture has one size.
std::shared_ptr<engine::Texture> solidLayer(glm::vec3 colour) {
    constexpr int side = FacadePainter::kSize;
    // Filling with 255 makes the layer opaque, as the loop writes just the first three bytes of
    // each pixel. Channels must lie in 0 to 1 to fit a byte.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side * side * 4), 255);
    for (std::size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            px[i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::lround(colour[c] * 255.0f));
    return std::make_shared<engine::Texture>(side, side, std::move(px));
}

} // namespace

const KitMaterials& KitMaterials::shared() {
    static const KitMaterials materials;
    return materials;
}

KitMaterials::KitMaterials() {
    for (int s = 0; s < kFacadeStyleCount; ++s) {
        // FacadeFirst is 5, so style 0 lands in slot 5 and style 7 in slot 12, the last.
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

    std::vector<std::shared_ptr<engine::Texture>> colour;
    // Plain and Glow have no texture, yet need a layer: skipping them would shift the later ones
    // off their numbers.
    for (int m = 0; m < kKitMaterialCount; ++m)
        colour.push_back(colour_[static_cast<std::size_t>(m)] ? colour_[static_cast<std::size_t>(m)]
                                                              : solidLayer(glm::vec3(1.0f)));
    layers_ = engine::Texture::layered(colour, "kit layers");
}

std::shared_ptr<engine::Texture> KitMaterials::lightLayers(float glow) const {
    // Held through the whole build, so two threads asking for one strength cannot both make it.
    const std::lock_guard<std::mutex> lock(lightMutex_);
    std::shared_ptr<engine::Texture>& made = lightLayers_[glow];
    if (made) return made;
    std::vector<std::shared_ptr<engine::Texture>> light;
    for (int m = 0; m < kKitMaterialCount; ++m) {
        const auto k = static_cast<KitMaterial>(m);
        const std::shared_ptr<engine::Texture>& own = light_[static_cast<std::size_t>(m)];
        if (!own) {
            light.push_back(solidLayer(glowColour(k)));
            continue;
        }
        // A copy, because lightTexture hands out the unscaled original. At glow 0.35 a byte of 200
        // becomes 70; at 1.5 it would reach 300 and is clamped to 255.
        std::vector<std::uint8_t> px = own->pixels();
        for (std::size_t i = 0; i < px.size(); ++i)
            if (i % 4 != 3)
                px[i] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i] * glow, 0.0f, 255.0f)));
        light.push_back(std::make_shared<engine::Texture>(own->width(), own->height(), std::move(px)));
    }
    made = engine::Texture::layered(light, "kit light layers");
    return made;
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
    // Must come before the lookups below: kLayeredMaterial is 13, one past the end of both arrays.
    // Emissive stays white because lightLayers has already multiplied the glow in.
    if (m == kLayeredMaterial) {
        r.texture = layers_;
        r.emissiveTexture = lightLayers(glow);
        r.emissive = glm::vec3(1.0f);
        return;
    }
    r.texture = texture(m);
    r.emissiveTexture = lightTexture(m);
    // The lamp glass shines at full strength whatever the hour: it is what a lamp is.
    r.emissive = glowColour(m) * (m == KitMaterial::Glow ? 1.0f : glow);
}

} // namespace content::kit
