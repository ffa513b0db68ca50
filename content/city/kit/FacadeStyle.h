#pragma once
// The facade styles the city's buildings wear, and the bay and floor each one's texture is drawn for:
// one texture cell is one window bay wide and one floor high.
namespace content::kit {

enum class FacadeStyle {
    RedBrick,
    BrownBrick,
    CreamPlaster,
    SagePlaster,
    TerracottaPlaster,
    ConcretePanel,
    GlassCurtain,
    WarehouseSiding,
};
inline constexpr int kFacadeStyleCount = 8;

// Texture cells per side of a facade texture: the lit windows vary over this many bays and floors
// before the pattern repeats.
inline constexpr int kFacadeCells = 4;

struct FacadeMetrics {
    float bayWidth;    // metres
    float floorHeight; // metres
};

constexpr FacadeMetrics facadeMetrics(FacadeStyle s) {
    switch (s) {
    case FacadeStyle::RedBrick:
    case FacadeStyle::BrownBrick:
        return {3.0f, 3.2f};
    case FacadeStyle::CreamPlaster:
    case FacadeStyle::SagePlaster:
    case FacadeStyle::TerracottaPlaster:
        return {2.8f, 3.1f};
    case FacadeStyle::ConcretePanel:
        return {3.6f, 3.4f};
    case FacadeStyle::GlassCurtain:
        return {3.0f, 3.8f};
    case FacadeStyle::WarehouseSiding:
        return {5.0f, 6.0f};
    }
    return {3.0f, 3.2f};
}

} // namespace content::kit
