// The kit's buildings: closed shells facing out, facade texture coordinates that put whole window
// cells on every bay and floor, and looks that follow the seed.
#include "KitGeometry.h"
#include "content/city/kit/BuildingGenerator.h"
#include "content/city/kit/KitMaterials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace content::kit;
using kittest::Shell;

// Builds sample buildings from hand-written specs and judges the finished result: closed shells,
// tier heights and areas, facade coordinates and hashes of the meshes. A spec goes through
// BuildingGenerator::build, and the model that comes back is read through its pieces, looked up by
// material, and its tiers, ordered from the ground up. The case table feeds the shell, facade and
// seed tests, so a new row is checked by those three at once, while the other building tests write
// specs of their own. The last test leaves geometry aside and reads the facade textures' pixels
// from the shared material cache.
const Polygon kRect{{0, 0}, {18, 0}, {18, 12}, {0, 12}};
const Polygon kL{{0, 0}, {20, 0}, {20, 10}, {9, 10}, {9, 22}, {0, 22}};
const Polygon kTowerLot{{0, 0}, {0, 30}, {28, 30}, {28, 0}}; // the other winding

struct Case {
    const char* name;
    BuildingSpec spec;
};

// The rows mix both windings, a convex and a concave footprint, and bases at, just above and well
// above zero. Where the last field is left empty the tests take the style from the built model,
// not from the spec.
std::vector<Case> cases() {
    return {
        {"shop row", {kRect, 0.15f, 3, BuildingKind::ShopRow, 5, {}}},
        {"shop row on an L", {kL, 0.0f, 4, BuildingKind::ShopRow, 21, {}}},
        {"office", {kRect, 0.0f, 8, BuildingKind::Office, 8, {}}},
        {"apartments on an L", {kL, 2.0f, 6, BuildingKind::Apartment, 11, {}}},
        {"tower with setbacks", {kTowerLot, 0.0f, 24, BuildingKind::Tower, 3, {}}},
        {"warehouse", {kRect, 0.0f, 2, BuildingKind::Warehouse, 4, {}}},
        {"glass office", {kL, 0.0f, 5, BuildingKind::Office, 2, FacadeStyle::GlassCurtain}},
    };
}

// The absolute value is needed because the footprints wind both ways: kTowerLot's signed area has
// the opposite sign to kRect's. For kRect the area is 18 * 12 = 216, multiplied by the tier's
// height.
double prismVolume(const BuildingTier& t) {
    return std::abs(static_cast<double>(signedArea(t.footprint))) * static_cast<double>(t.y1 - t.y0);
}

TEST(CityKitBuilding, EveryKindIsAClosedShellFacingOut) {
    for (const auto& c : cases()) {
        const BuildingModel m = BuildingGenerator::build(c.spec);
        ASSERT_FALSE(m.pieces.empty()) << c.name;
        ASSERT_NE(m.piece(facadeMaterial(m.style)), nullptr) << c.name << " has no facade";
        Shell shell;
        // Closure is asked of the whole building. One material's piece, such as the facade walls,
        // need not be closed by itself, so the pieces are gathered in one shell first.
        for (const auto& p : m.pieces)
            kittest::addToShell(shell, p.mesh, c.name);
        kittest::expectClosed(shell, c.name);
        double solid = 0.0;
        for (const auto& t : m.tiers)
            solid += prismVolume(t);
        // The tiers, plus the ledges, parapets and plant that stand out of them.
        EXPECT_GT(shell.volume, solid * 0.999) << c.name;
        // The upper bound leaves a quarter of the tiers' volume for what stands out of them, so a
        // tier built twice or a piece far too large goes over it.
        EXPECT_LT(shell.volume, solid * 1.25) << c.name;
        EXPECT_NEAR(m.tiers.front().y0, c.spec.baseY, 1e-5f) << c.name;
        // The model's height runs from the base to the top of the last tier, so it leaves out the
        // base itself: with a base of 2 the last tier must end at 2 plus the height.
        EXPECT_NEAR(m.tiers.back().y1 - c.spec.baseY, m.height, 1e-4f) << c.name;
    }
}

TEST(CityKitBuilding, TowersStepBackAsTheyRise) {
    const BuildingModel m = BuildingGenerator::build({kTowerLot, 0.0f, 24, BuildingKind::Tower, 3, {}});
    // With a single tier the loop below would compare nothing and pass, so two are demanded first.
    ASSERT_GE(m.tiers.size(), 2u);
    for (std::size_t i = 1; i < m.tiers.size(); ++i) {
        EXPECT_LT(std::abs(signedArea(m.tiers[i].footprint)), std::abs(signedArea(m.tiers[i - 1].footprint)));
        EXPECT_NEAR(m.tiers[i].y0, m.tiers[i - 1].y1, 1e-4f) << "tier " << i << " floats or sinks";
        // Only corners are tested. That rules out an overhang while the tier below is convex, as
        // this rectangular lot is; over a concave tier an edge could still cross open air between
        // two corners that are inside.
        for (const auto& p : m.tiers[i].footprint)
            EXPECT_TRUE(contains(m.tiers[i - 1].footprint, p)) << "tier " << i << " overhangs the one below";
    }
}

TEST(CityKitBuilding, SetbacksFromTheLayoutStackOnTheBase) {
    // The style is fixed here so that the floor height can be looked up and the tier heights
    // worked out exactly.
    BuildingSpec spec{kTowerLot, 1.0f, 4, BuildingKind::Office, 9, FacadeStyle::ConcretePanel};
    // Each setback is a footprint and its number of floors: first 20 by 22 m with 10 floors, then
    // 12 by 12 m with 3. Both lie inside the part below them.
    spec.setbacks = {{{{4, 4}, {24, 4}, {24, 26}, {4, 26}}, 10}, {{{8, 8}, {20, 8}, {20, 20}, {8, 20}}, 3}};
    const BuildingModel m = BuildingGenerator::build(spec);
    ASSERT_EQ(m.tiers.size(), 3u);
    const float fh = facadeMetrics(FacadeStyle::ConcretePanel).floorHeight;
    // The base keeps the spec's own four floors and starts at y = 1. The setbacks' floors come on
    // top of these and are not taken out of them.
    EXPECT_NEAR(m.tiers[0].y1, 1.0f + 4 * fh, 1e-4f);
    EXPECT_NEAR(m.tiers[1].y1 - m.tiers[1].y0, 10 * fh, 1e-4f);
    EXPECT_NEAR(m.tiers[2].y1 - m.tiers[2].y0, 3 * fh, 1e-4f);
    EXPECT_NEAR(std::abs(signedArea(m.tiers[2].footprint)), 144.0f, 1e-3f);
    Shell shell;
    for (const auto& p : m.pieces)
        kittest::addToShell(shell, p.mesh, "stacked office");
    kittest::expectClosed(shell, "stacked office");
    // A broken part ends the stack where it is.
    spec.setbacks.insert(spec.setbacks.begin() + 1, BuildingSetback{{{0, 0}, {1, 0}}, 5});
    // The two-point footprint went in between the two good setbacks. The base and the first
    // setback remain, and the last one is dropped although it is valid, because nothing may be
    // stacked over a gap.
    EXPECT_EQ(BuildingGenerator::build(spec).tiers.size(), 2u);
}

TEST(CityKitBuilding, TheEntranceFacesTheStreet) {
    // One street point lies off each side of the 18 by 12 m rectangle, so the entrance has to move
    // to a different wall each time.
    for (const glm::vec2 street :
         {glm::vec2(9, -20), glm::vec2(9, 40), glm::vec2(-30, 6), glm::vec2(50, 6)}) {
        BuildingSpec spec{kRect, 0.0f, 5, BuildingKind::Office, 4, FacadeStyle::ConcretePanel};
        spec.street = street;
        const BuildingModel m = BuildingGenerator::build(spec);
        // Below the first floor's ledge only the plinth (6 cm) and the entrance (its step and canopy,
        // a metre and more) stand out of the walls: the furthest point out is at the entrance.
        glm::vec2 far(9, 6);
        float out = 0.0f;
        for (const auto& p : m.piece(KitMaterial::Plain)->mesh.positions) {
            // Ledges higher up also stand out of the walls and could be taken for the entrance, so
            // only the lowest 3 m count.
            if (p.y > 3.0f) continue;
            const glm::vec2 q(p.x, p.z);
            // This is the distance outside the rectangle, and negative inside it. For (9, -1.2)
            // the four values are 1.2, -13.2, -9 and -9, so the point stands 1.2 m out.
            const float d = std::max({-q.y, q.y - 12.0f, -q.x, q.x - 18.0f});
            if (d > out) {
                out = d;
                far = q;
            }
        }
        // Half a metre is well beyond the plinth's 6 cm, so a building with no entrance cannot
        // pass on its plinth alone.
        EXPECT_GT(out, 0.5f) << "no canopy stands out at the foot";
        // The furthest point must be nearer the street than the building's centre is. With the
        // street at (9, -20) the centre is 26 m away; a canopy at (9, -1.2) is 18.8 m away, but
        // one on the far wall at (9, 13.2) is 33.2 m away and fails.
        EXPECT_LT(glm::length(far - street), glm::length(glm::vec2(9, 6) - street))
            << "the entrance turns its back on the street at " << street.x << "," << street.y;
    }
}

// Each facade wall is one quad: its corners must sit on whole cells, and the cells it spans must be the
// wall's bays and floors, each close to the style's bay width and exactly its floor height.
TEST(CityKitBuilding, FacadeCellsFallOnWholeBaysAndFloors) {
    const float cells = static_cast<float>(kFacadeCells);
    for (const auto& c : cases()) {
        const BuildingModel m = BuildingGenerator::build(c.spec);
        const FacadeMetrics metrics = facadeMetrics(m.style);
        const KitPiece* facade = m.piece(facadeMaterial(m.style));
        ASSERT_NE(facade, nullptr) << c.name;
        const MeshData& d = facade->mesh;
        ASSERT_EQ(d.vertexCount() % 4, 0u) << c.name;
        for (std::size_t q = 0; q < d.vertexCount(); q += 4) {
            for (std::size_t k = 0; k < 4; ++k) {
                // Multiplying by the cells per texture side turns texture coordinates into counts
                // of cells, so a corner on a cell's edge gives a whole number.
                const glm::vec2 uv = d.uvs[q + k] * cells;
                EXPECT_NEAR(uv.x, std::round(uv.x), 1e-3f) << c.name << " wall " << q / 4;
                EXPECT_NEAR(uv.y, std::round(uv.y), 1e-3f) << c.name << " wall " << q / 4;
            }
            // Corners: bottom a, bottom b, top b, top a.
            const glm::vec3 a = d.positions[q], b = d.positions[q + 1], top = d.positions[q + 2];
            const float bays = (d.uvs[q + 1].x - d.uvs[q].x) * cells;
            const float floors = (d.uvs[q].y - d.uvs[q + 2].y) * cells;
            // This also protects the division by the bay count further down from a wall that spans
            // no cells.
            ASSERT_GE(std::round(bays), 1.0f) << c.name;
            ASSERT_GE(std::round(floors), 1.0f) << c.name << ": v must fall from the wall's foot to its top";
            EXPECT_NEAR((top.y - b.y) / metrics.floorHeight, floors, 1e-3f) << c.name << " wall " << q / 4;
            const float bayWidth = glm::length(glm::vec2(b.x - a.x, b.z - a.z)) / bays;
            // A wall too short for a full bay still takes one whole cell, so one-bay walls are
            // left out. From two bays up, rounding to the nearest count stays inside the limits:
            // 1.5 widths in two bays give 0.75 each, 2.5 widths in two give 1.25.
            if (bays > 1.5f) {
                EXPECT_GT(bayWidth, metrics.bayWidth * 0.66f) << c.name;
                EXPECT_LT(bayWidth, metrics.bayWidth * 1.5f) << c.name;
            }
        }
        // Shop fronts: one cell of the four shop looks per bay, a whole half (window or door) high.
        if (const KitPiece* shop = m.piece(KitMaterial::Shopfront)) {
            for (const auto& uv : shop->mesh.uvs) {
                EXPECT_NEAR(uv.x * 4.0f, std::round(uv.x * 4.0f), 1e-4f) << c.name;
                EXPECT_NEAR(uv.y * 2.0f, std::round(uv.y * 2.0f), 1e-4f) << c.name;
            }
        }
    }
}

// Each piece's hash starts from the one before it mixed with the piece's material, so the order
// and material of the pieces count as well as their geometry.
std::uint64_t hashOf(const BuildingModel& m) {
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& p : m.pieces)
        h = kittest::hashOf(p.mesh, h ^ static_cast<std::uint64_t>(p.material));
    return h;
}

TEST(CityKitBuilding, TheSeedDecidesTheLooks) {
    for (const auto& c : cases()) {
        // The same spec is built twice, so any state carried over from one build to the next would
        // show up here.
        EXPECT_EQ(hashOf(BuildingGenerator::build(c.spec)), hashOf(BuildingGenerator::build(c.spec)))
            << c.name;
        std::set<std::uint64_t> looks;
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            // The copy keeps everything but the seed. The glass office therefore keeps its fixed
            // style, and its eight looks have to differ in something else.
            BuildingSpec s = c.spec;
            s.seed = seed;
            looks.insert(hashOf(BuildingGenerator::build(s)));
        }
        EXPECT_EQ(looks.size(), 8u) << c.name << ": two seeds built the same building";
    }
}

TEST(CityKitBuilding, BadFootprintsBuildNothingAndHeightsAreBounded) {
    const float nan = std::nanf("");
    EXPECT_TRUE(
        BuildingGenerator::build({{{0, 0}, {nan, 0}, {10, 10}, {0, 10}}, 0, 3, BuildingKind::Office, 1, {}})
            .pieces.empty());
    EXPECT_TRUE(BuildingGenerator::build({kRect, INFINITY, 3, BuildingKind::Office, 1, {}}).pieces.empty());
    // Floor counts outside the range are brought back into it, while the unusable footprints and
    // base heights here give an empty model.
    const BuildingModel tall = BuildingGenerator::build({kRect, 0, 100000, BuildingKind::Apartment, 1, {}});
    const BuildingModel flat = BuildingGenerator::build({kRect, 0, -3, BuildingKind::Apartment, 1, {}});
    ASSERT_FALSE(tall.pieces.empty());
    ASSERT_FALSE(flat.pieces.empty());
    const FacadeMetrics metrics = facadeMetrics(tall.style);
    // The limit leaves room for one ground floor at the shop height on top of the most floors
    // allowed. The check after it makes sure the count was cut to the limit and not to something
    // far lower.
    EXPECT_LE(tall.height,
              metrics.floorHeight * BuildingGenerator::kMaxFloors + BuildingGenerator::kShopFloorHeight);
    EXPECT_GT(tall.height, metrics.floorHeight * (BuildingGenerator::kMaxFloors - 1));
    EXPECT_GT(flat.height, 2.5f) << "fewer than one floor builds one";
    EXPECT_LT(flat.height, 6.5f);

    // Three points on one line have no area, and the pair after them is no polygon at all. Neither
    // can carry walls.
    EXPECT_TRUE(BuildingGenerator::build({{{0, 0}, {5, 0}, {10, 0}}, 0, 3, BuildingKind::Office, 1, {}})
                    .pieces.empty());
    EXPECT_TRUE(
        BuildingGenerator::build({{{0, 0}, {5, 0}}, 0, 3, BuildingKind::Office, 1, {}}).pieces.empty());
}

// The facade textures: a window grid the size the walls are mapped for, lit windows glowing in the light
// texture and nothing else glowing (the wall between the cells stays black).
TEST(CityKitBuilding, FacadeTexturesLightSomeWindowsOnly) {
    const KitMaterials& mats = KitMaterials::shared();
    for (int s = 0; s < kFacadeStyleCount; ++s) {
        const KitMaterial m = facadeMaterial(static_cast<FacadeStyle>(s));
        const auto colour = mats.texture(m), light = mats.lightTexture(m);
        ASSERT_TRUE(colour && light) << s;
        // A wall with more bays or floors than the texture has cells gets coordinates past one
        // texture width, which need a texture that wraps.
        EXPECT_TRUE(colour->repeats()) << s;
        EXPECT_EQ(colour->width(), light->width());
        EXPECT_EQ(colour->height(), light->height());
        const int cell = light->width() / kFacadeCells;
        int lit = 0;
        for (int cy = 0; cy < kFacadeCells; ++cy)
            for (int cx = 0; cx < kFacadeCells; ++cx) {
                // Pixels are four bytes each, row after row, and the first channel stands for the
                // brightness.
                auto at = [&](int x, int y) {
                    return light->pixels()[static_cast<std::size_t>((y * light->width() + x) * 4)];
                };
                EXPECT_EQ(at(cx * cell, cy * cell), 0)
                    << "style " << s << ": the wall at a cell's corner glows";
                bool glows = false;
                // Both loops stop at the first texel above 40, so a faint tint does not count as a
                // lit window.
                for (int y = 0; y < cell && !glows; ++y)
                    for (int x = 0; x < cell && !glows; ++x)
                        glows = at(cx * cell + x, cy * cell + y) > 40;
                lit += glows ? 1 : 0;
            }
        EXPECT_GT(lit, 0) << "style " << s << ": no window lit";
        EXPECT_LT(lit, kFacadeCells * kFacadeCells) << "style " << s << ": every window lit";
    }
    // Stable: the cache hands out the same textures, so renderers share them.
    EXPECT_EQ(mats.texture(KitMaterial::Shopfront), KitMaterials::shared().texture(KitMaterial::Shopfront));
}

} // namespace
