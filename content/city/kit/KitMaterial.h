#pragma once
// The few materials every piece of the city kit is drawn with. Pieces sharing one are batched together,
// so the whole city needs little more than one draw per material and chunk.
#include "content/city/kit/FacadeStyle.h"

namespace content::kit {

enum class KitMaterial {
    Plain,     // vertex colours only: roofs, trims, props
    Glow,      // vertex colours plus a warm light of its own: lamp heads, lit signs
    Shopfront, // ground-floor shop windows and doors
    Asphalt,
    Pavement,
    FacadeFirst, // then one per facade style, in FacadeStyle's order
};
inline constexpr int kKitMaterialCount = static_cast<int>(KitMaterial::FacadeFirst) + kFacadeStyleCount;
// Not a piece's material but a batch's: every material at once, each a layer of one layered texture
// (KitMaterials::layerOf), so a chunk of city draws its walls, shops, streets, roofs and lamps together.
inline constexpr auto kLayeredMaterial = static_cast<KitMaterial>(kKitMaterialCount);

constexpr KitMaterial facadeMaterial(FacadeStyle s) {
    return static_cast<KitMaterial>(static_cast<int>(KitMaterial::FacadeFirst) + static_cast<int>(s));
}

} // namespace content::kit
