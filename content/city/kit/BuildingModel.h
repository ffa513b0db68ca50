#pragma once
// A generated building: its geometry by material (each piece batches with the same material of its
// neighbours) and the stacked solid parts a collider or the navigation mesh input is made from.
#include "content/city/kit/FacadeStyle.h"
#include "content/city/kit/KitMaterial.h"
#include "content/city/kit/MeshData.h"
#include "content/city/kit/Polygon.h"

#include <vector>

namespace content::kit {

struct KitPiece {
    KitMaterial material = KitMaterial::Plain;
    MeshData mesh;
};

// One solid prism of the building: the podium, the shaft, a setback crown.
struct BuildingTier {
    Polygon footprint; // wall order
    float y0 = 0.0f, y1 = 0.0f;
};

struct BuildingModel {
    std::vector<KitPiece> pieces; // in the footprint's own coordinates
    std::vector<BuildingTier> tiers;
    FacadeStyle style = FacadeStyle::RedBrick;
    float height = 0.0f; // of the roof above the base, without the clutter on it

    const KitPiece* piece(KitMaterial m) const {
        for (const auto& p : pieces)
            if (p.material == m) return &p;
        return nullptr;
    }
};

} // namespace content::kit
