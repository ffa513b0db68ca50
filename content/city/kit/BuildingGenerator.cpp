/*
 * Turns a building's footprint, kind and seed into meshes grouped by material, along with the list
 * of stacked tiers. The build step checks the input, settles the style, splits the floors into
 * parts and raises them one on another from the ground up. Each part gets its walls, ledges,
 * cornice and roof, and the lowest one also a shopfront or an entrance. One random generator is
 * shared through the context, so the order of draws is part of the result: an added or moved draw
 * can change later choices for the same seed.
 */
#include "content/city/kit/BuildingGenerator.h"

#include "content/city/kit/KitRandom.h"
#include "content/city/kit/MeshBuilder.h"
#include "content/city/kit/RoofClutter.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>

namespace content::kit {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kCell = 1.0f / static_cast<float>(kFacadeCells);

FacadeStyle pickStyle(BuildingKind kind, KitRandom& rng) {
    using S = FacadeStyle;
    static constexpr std::array kShop{S::RedBrick, S::BrownBrick, S::CreamPlaster, S::SagePlaster,
                                      S::TerracottaPlaster};
    static constexpr std::array kOffice{S::ConcretePanel, S::GlassCurtain, S::CreamPlaster};
    static constexpr std::array kFlats{S::RedBrick,    S::BrownBrick,        S::CreamPlaster,
                                       S::SagePlaster, S::TerracottaPlaster, S::ConcretePanel};
    // Glass is listed twice to make it two picks in three.
    static constexpr std::array kTower{S::GlassCurtain, S::GlassCurtain, S::ConcretePanel};
    // The range includes both ends, hence the size less one.
    auto pick = [&](std::span<const S> from) {
        return from[static_cast<std::size_t>(rng.range(0, static_cast<int>(from.size()) - 1))];
    };
    switch (kind) {
    case BuildingKind::ShopRow:
        return pick(kShop);
    case BuildingKind::Office:
        return pick(kOffice);
    case BuildingKind::Apartment:
        return pick(kFlats);
    case BuildingKind::Tower:
        return pick(kTower);
    case BuildingKind::Warehouse:
        // No draw is taken here, so a warehouse's random sequence starts one step earlier than
        // that of the other kinds.
        return S::WarehouseSiding;
    }
    return S::RedBrick;
}

vec4 trimColour(FacadeStyle s) {
    switch (s) {
    case FacadeStyle::RedBrick:
        return {0.84f, 0.80f, 0.72f, 1};
    case FacadeStyle::BrownBrick:
        return {0.74f, 0.70f, 0.62f, 1};
    case FacadeStyle::CreamPlaster:
        return {0.96f, 0.94f, 0.88f, 1};
    case FacadeStyle::SagePlaster:
        return {0.90f, 0.90f, 0.86f, 1};
    case FacadeStyle::TerracottaPlaster:
        return {0.92f, 0.86f, 0.74f, 1};
    case FacadeStyle::ConcretePanel:
        return {0.62f, 0.62f, 0.60f, 1};
    case FacadeStyle::GlassCurtain:
        return {0.48f, 0.52f, 0.56f, 1};
    case FacadeStyle::WarehouseSiding:
        return {0.42f, 0.44f, 0.46f, 1};
    }
    return {0.8f, 0.8f, 0.8f, 1};
}

// The colour of sign bands and awnings: the shop's own livery.
vec4 livery(KitRandom& rng) {
    static constexpr std::array<vec3, 7> kColours{vec3(0.72f, 0.16f, 0.14f), vec3(0.14f, 0.36f, 0.62f),
                                                  vec3(0.16f, 0.50f, 0.30f), vec3(0.90f, 0.68f, 0.16f),
                                                  vec3(0.46f, 0.22f, 0.50f), vec3(0.12f, 0.12f, 0.14f),
                                                  vec3(0.86f, 0.42f, 0.16f)};
    // The upper bound must follow the size of kColours.
    return vec4(kColours[static_cast<std::size_t>(rng.range(0, 6))], 1.0f);
}

struct Pieces {
    // A std::map keeps references to its entries valid while others are added, so builders for
    // several materials can be held at once. It also hands the pieces over in a fixed material
    // order.
    std::map<KitMaterial, MeshData> byMaterial;
    MeshBuilder in(KitMaterial m) { return MeshBuilder(byMaterial[m]); }
};

// An oriented box against a wall: `along` metres along the edge from a, standing out `out` metres.
glm::mat4 onWall(vec2 a, vec2 dir, float along, float y, vec3 size, float out) {
    // Points outward only if the footprint has been through wallOrder; with the corners reversed,
    // signs and awnings would stand inside the building.
    const vec2 normal(-dir.y, dir.x); // outward in wall order
    const vec2 c = a + dir * along + normal * out;
    // Lifted by half the height because the box is placed by its centre, so y is the level of its
    // foot.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), vec3(c.x, y + size.y * 0.5f, c.y));
    // The box's x runs along the wall, its z out of it; half of it is sunk in the wall.
    m[0] = vec4(dir.x, 0, dir.y, 0) * size.x;
    m[1] = vec4(0, size.y, 0, 0);
    // The wall direction crossed with up gives this same normal, so the matrix does not mirror the
    // box and its faces keep their winding.
    m[2] = vec4(normal.x, 0, normal.y, 0) * size.z;
    return m;
}

// A wall of facade from y0 to y1 on edge a -> b, `floors` cells high; the cell offsets vary the lit
// windows from wall to wall.
void facadeWall(MeshBuilder& out, vec2 a, vec2 b, float y0, float y1, int bays, int floors, int uOffset,
                int vOffset) {
    // One bay takes one cell across and one floor takes one cell down: an offset of 2 with 5 bays
    // covers cells 2 to 6. Long or tall walls can run past 1, which counts on the texture
    // repeating.
    const float u0 = static_cast<float>(uOffset) * kCell, u1 = u0 + static_cast<float>(bays) * kCell;
    const float vTop = static_cast<float>(vOffset) * kCell,
                vBottom = vTop + static_cast<float>(floors) * kCell;
    out.quad({a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}, vec4(1.0f), {u0, vBottom},
             {u1, vBottom}, {u1, vTop}, {u0, vTop});
}

// Holds references to the spec, the generator and the pieces, which are locals or arguments of
// build, so it must not outlive that call.
struct Context {
    const BuildingSpec& spec;
    FacadeStyle style;
    FacadeMetrics metrics;
    vec4 trim, roof;
    KitRandom& rng;
    Pieces& pieces;
};

int baysOf(float length, float bayWidth) {
    // At least one bay, however short the wall, because callers divide by this count. A length of
    // 10 with bays 3 wide gives 3 bays, each stretched to fill the wall.
    return std::max(1, static_cast<int>(std::lround(length / bayWidth)));
}

void shopGroundFloor(Context& c, const Polygon& f, float y0) {
    const vec4 sign = livery(c.rng);
    // The second livery is drawn only when the chance succeeds, so the number of draws differs
    // from shop to shop.
    const vec4 awning = c.rng.chance(0.6f) ? livery(c.rng) : sign;
    const int variant = c.rng.range(0, 3);
    MeshBuilder shop = c.pieces.in(KitMaterial::Shopfront);
    MeshBuilder plain = c.pieces.in(KitMaterial::Plain);
    const float glassTop = y0 + BuildingGenerator::kShopGlassHeight,
                top = y0 + BuildingGenerator::kShopFloorHeight;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const vec2 a = f[i], b = f[(i + 1) % f.size()];
        const float len = glm::length(b - a);
        const vec2 dir = (b - a) / len;
        const int bays = baysOf(len, c.metrics.bayWidth);
        // With 5 bays the door is in bay 2, the exact middle; with 4 it is also in bay 2, just
        // past the middle. Each wall of the footprint gets one.
        const int door = bays / 2;
        for (int k = 0; k < bays; ++k) {
            const vec2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(bays));
            const vec2 q = a + (b - a) * (static_cast<float>(k + 1) / static_cast<float>(bays));
            const float u0 = static_cast<float>(variant) * kCell, u1 = u0 + kCell;
            // The texture's column is the shop's variant; its half from 0.5 to 1 is used for the
            // door bay and the other half for windows.
            const float v0 = k == door ? 0.5f : 0.0f, v1 = v0 + 0.5f;
            shop.quad({p.x, y0, p.y}, {q.x, y0, q.y}, {q.x, glassTop, q.y}, {p.x, glassTop, p.y}, vec4(1.0f),
                      {u0, v1}, {u1, v1}, {u1, v0}, {u0, v0});
        }
        // The fascia the sign hangs on closes the wall up to the first floor.
        plain.quad({a.x, glassTop, a.y}, {b.x, glassTop, b.y}, {b.x, top, b.y}, {a.x, top, a.y},
                   c.trim * 0.9f);
        // Tested only after the glass and fascia are laid, so a short wall is still closed but
        // carries no sign or awning.
        if (len < 2.5f) continue;
        // The sign band stands proud of the fascia; the awning slopes out over the pavement.
        plain.box(onWall(a, dir, len * 0.5f, glassTop + 0.1f, vec3(len - 0.6f, 0.7f, 0.16f), 0.0f), sign);
        const vec2 n(-dir.y, dir.x);
        const float depth = 1.3f;
        // The awning stops 0.3 short of each corner and falls 0.6 over its depth of 1.3.
        const vec2 a0 = a + dir * 0.3f, b0 = b - dir * 0.3f, a1 = a0 + n * depth, b1 = b0 + n * depth;
        const float hi = glassTop - 0.05f, lo = glassTop - 0.65f;
        plain.quad({a0.x, hi, a0.y}, {a1.x, lo, a1.y}, {b1.x, lo, b1.y}, {b0.x, hi, b0.y}, awning);
        // The underside has the opposite winding, so it shows from below when back faces are
        // culled. It sits 0.02 lower to keep the two sheets from flickering through each other.
        plain.quad({b0.x, hi - 0.02f, b0.y}, {b1.x, lo - 0.02f, b1.y}, {a1.x, lo - 0.02f, a1.y},
                   {a0.x, hi - 0.02f, a0.y}, awning * 0.7f);
        plain.quad({a1.x, lo, a1.y}, {a1.x, lo - 0.3f, a1.y}, {b1.x, lo - 0.3f, b1.y}, {b1.x, lo, b1.y},
                   awning * 0.9f);
        // The same hanging strip wound the other way, darker, for the side facing the shop.
        plain.quad({b1.x, lo, b1.y}, {b1.x, lo - 0.3f, b1.y}, {a1.x, lo - 0.3f, a1.y}, {a1.x, lo, a1.y},
                   awning * 0.6f);
    }
}

void entrance(Context& c, const Polygon& f, float y0) {
    // On the wall nearest the street (else the longest), in its middle bay.
    std::size_t best = 0;
    // The highest score wins, so the distance to the street is negated. On a tie the earlier wall
    // stays, as the comparison is strict.
    auto score = [&](std::size_t i) {
        const vec2 a = f[i], b = f[(i + 1) % f.size()];
        return c.spec.street ? -glm::length((a + b) * 0.5f - *c.spec.street) : glm::length(b - a);
    };
    for (std::size_t i = 1; i < f.size(); ++i)
        if (score(i) > score(best)) best = i;
    const vec2 a = f[best], b = f[(best + 1) % f.size()];
    const float len = glm::length(b - a);
    const vec2 dir = (b - a) / len;
    const int bays = baysOf(len, c.metrics.bayWidth);
    // The centre of the same bay the shopfront would pick for its door: a wall of 16 with 4 bays
    // gives 2.5 * 4 = 10.
    const float mid = (static_cast<float>(bays / 2) + 0.5f) * len / static_cast<float>(bays);
    MeshBuilder plain = c.pieces.in(KitMaterial::Plain);
    const bool warehouse = c.spec.kind == BuildingKind::Warehouse;
    if (warehouse) {
        // A roller door and a door for people beside it.
        const float w = std::min(4.5f, len * 0.5f);
        plain.box(onWall(a, dir, mid, y0, vec3(w + 0.3f, 4.3f, 0.12f), 0.0f), c.trim);
        // Boxes are centred on the wall line, so depth sets how far each stands out: the door
        // 0.10, its frame 0.06. Equal depths would leave their faces fighting.
        plain.box(onWall(a, dir, mid, y0, vec3(w, 4.0f, 0.2f), 0.0f), vec4(0.70f, 0.68f, 0.30f, 1));
        return;
    }
    const vec4 door = c.style == FacadeStyle::GlassCurtain || c.style == FacadeStyle::ConcretePanel
                          ? vec4(0.20f, 0.28f, 0.34f, 1)
                          : vec4(0.34f, 0.20f, 0.14f, 1);
    const float w = std::min(2.0f, len * 0.8f);
    plain.box(onWall(a, dir, mid, y0, vec3(w + 0.5f, 3.0f, 0.14f), 0.0f), c.trim);
    plain.box(onWall(a, dir, mid, y0, vec3(w, 2.6f, 0.22f), 0.0f), door);
    // The canopy's depth of 1.4 reaches 0.7 out from the wall, and the step below it 0.5.
    plain.box(onWall(a, dir, mid, y0 + 2.7f, vec3(w + 1.4f, 0.18f, 1.4f), 0.0f), c.trim * 0.8f);
    plain.box(onWall(a, dir, mid, y0, vec3(w + 1.0f, 0.16f, 1.0f), 0.0f), vec4(0.62f, 0.61f, 0.58f, 1));
}

// A shed's low gable over a four-cornered footprint: the ridge runs the long way, the gable ends
// close the short sides.
void gableRoof(MeshBuilder& out, const Polygon& f, float y, vec4 roof, vec4 trim) {
    // Starts from corner 0 or 1 so that a -> b is a long side. Needs exactly four corners, which
    // the caller checks.
    const int k = glm::length(f[1] - f[0]) >= glm::length(f[2] - f[1]) ? 0 : 1;
    const vec2 a = f[static_cast<std::size_t>(k)], b = f[static_cast<std::size_t>(k + 1)],
               c = f[static_cast<std::size_t>((k + 2) % 4)], d = f[static_cast<std::size_t>((k + 3) % 4)];
    // The ridge height follows the short side: a shed 20 wide rises 3.6.
    const float rise = 0.18f * glm::length(c - b);
    const vec2 rb = (b + c) * 0.5f, ra = (d + a) * 0.5f;
    const vec3 A(a.x, y, a.y), B(b.x, y, b.y), C(c.x, y, c.y), D(d.x, y, d.y);
    const vec3 RA(ra.x, y + rise, ra.y), RB(rb.x, y + rise, rb.y);
    // Each slope and gable leans in from the wall below it and winds as that wall does: foot a -> b,
    // then up.
    out.quad(A, B, RB, RA, roof);
    out.quad(C, D, RA, RB, roof * 0.92f);
    out.triangle(B, C, RB, trim);
    out.triangle(D, A, RA, trim);
}

// One stacked prism: its walls, ledges, cornice, parapet and roof.
void tier(Context& c, const Polygon& f, float y0, int floors, bool ground, bool top) {
    const float fh = c.metrics.floorHeight;
    // The chance is drawn only for the ground part of an apartment block, since the tests before
    // it cut the expression short.
    const bool shop = ground && (c.spec.kind == BuildingKind::ShopRow ||
                                 (c.spec.kind == BuildingKind::Apartment && c.rng.chance(0.4f)));
    const float facadeBottom = shop ? y0 + BuildingGenerator::kShopFloorHeight : y0;
    // The shop floor counts as one of the floors. A single-storey shop leaves no facade floors,
    // and y1 is then the top of the fascia.
    const int facadeFloors = shop ? floors - 1 : floors;
    const float y1 = facadeBottom + static_cast<float>(facadeFloors) * fh;
    if (shop) shopGroundFloor(c, f, y0);
    MeshBuilder facade = c.pieces.in(facadeMaterial(c.style));
    MeshBuilder plain = c.pieces.in(KitMaterial::Plain);
    for (std::size_t i = 0; i < f.size(); ++i) {
        const vec2 a = f[i], b = f[(i + 1) % f.size()];
        const int bays = baysOf(glm::length(b - a), c.metrics.bayWidth);
        if (facadeFloors > 0) {
            // One draw at a time: the order of a call's arguments is the compiler's to choose.
            const int cellB = c.rng.range(0, kFacadeCells - 1);
            const int cellA = c.rng.range(0, kFacadeCells - 1);
            facadeWall(facade, a, b, facadeBottom, y1, bays, facadeFloors, cellA, cellB);
        }
    }
    if (ground && !shop) {
        // A darker plinth grounds the walls where they meet the pavement.
        if (const Polygon plinth = inset(f, -0.06f); !plinth.empty())
            plain.ring(plinth, f, y0, y0 + 0.5f, c.trim * 0.7f);
        entrance(c, f, y0);
    }
    // A ledge at every few floor lines, for the older styles.
    const bool ledges = c.style != FacadeStyle::GlassCurtain && c.style != FacadeStyle::WarehouseSiding;
    if (const Polygon ledge = inset(f, -0.12f); ledges && !ledge.empty())
        for (int k = shop ? 0 : 1; k < facadeFloors; k += (shop ? 3 : 2))
            plain.ring(ledge, f, facadeBottom + static_cast<float>(k) * fh - 0.1f,
                       facadeBottom + static_cast<float>(k) * fh + 0.1f, c.trim);
    if (const Polygon cornice = inset(f, c.style == FacadeStyle::GlassCurtain ? -0.15f : -0.35f);
        !cornice.empty())
        plain.ring(cornice, f, y1 - 0.45f, y1, c.trim);
    plain.cap(f, y0, false, c.roof);
    // Returns before the flat roof and parapet, which the gable replaces. A warehouse with another
    // number of corners falls through to them, but gets no roof clutter.
    if (top && c.spec.kind == BuildingKind::Warehouse && f.size() == 4) {
        gableRoof(plain, f, y1, c.roof, c.trim);
        return;
    }
    plain.cap(f, y1, true, c.roof);
    // The parapet runs from the wall line to 0.3 inside it and is taller on the top part. If no
    // inner outline comes back, parapet and clutter are both left out.
    if (const Polygon inner = inset(f, 0.3f); !inner.empty()) {
        plain.ring(f, inner, y1, y1 + (top ? 0.9f : 0.6f), c.trim * 0.95f);
        if (top && c.spec.kind != BuildingKind::Warehouse) {
            MeshBuilder clutter = c.pieces.in(KitMaterial::Plain);
            RoofClutter::scatter(clutter, inner, y1, c.rng,
                                 c.spec.kind == BuildingKind::Tower || c.spec.kind == BuildingKind::Office);
        }
    }
}

// Must agree with the y1 that tier works out, or the next part would float or sink. Parapets and
// gables are not counted.
float tierHeight(bool shop, int floors, float fh) {
    return shop ? BuildingGenerator::kShopFloorHeight + static_cast<float>(floors - 1) * fh
                : static_cast<float>(floors) * fh;
}

} // namespace

BuildingModel BuildingGenerator::build(const BuildingSpec& spec) {
    BuildingModel model;
    for (const auto& p : spec.footprint)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return model;
    if (!std::isfinite(spec.baseY)) return model;
    const Polygon f = wallOrder(spec.footprint);
    // Anything under one square unit is refused too, and the caller gets a model with no pieces
    // and no tiers.
    if (f.size() < 3 || std::abs(signedArea(f)) < 1.0f) return model;
    KitRandom rng(spec.seed);
    // A style given in the spec takes no draw, so setting one can also change the roof shade and
    // later choices of the same seed.
    model.style = spec.style ? *spec.style : pickStyle(spec.kind, rng);
    Pieces pieces;
    const float grey = rng.range(0.36f, 0.46f);
    Context c{spec,
              model.style,
              facadeMetrics(model.style),
              trimColour(model.style),
              vec4(grey, grey, grey * 1.02f, 1),
              rng,
              pieces};
    const int floors = std::clamp(spec.floors, 1, BuildingGenerator::kMaxFloors);

    // The tiers: a tower keeps a podium, then steps in, and once more near the top when it is tall.
    struct Part {
        Polygon footprint;
        int floors;
    };
    std::vector<Part> parts{{f, floors}};
    for (const auto& s : spec.setbacks) {
        Polygon upper = wallOrder(s.footprint);
        bool finite = upper.size() >= 3 && std::abs(signedArea(upper)) >= 1.0f;
        for (const auto& p : upper)
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        // The parts below the broken one are kept, and the ones above it are dropped.
        if (!finite) break; // nothing sensible stands on a broken part
        // Each part's floors are clamped on their own, so the whole building may exceed
        // kMaxFloors.
        parts.push_back({std::move(upper), std::clamp(s.floors, 1, BuildingGenerator::kMaxFloors)});
    }
    // Only a tower without setbacks of its own is split. With 20 floors the podium takes 3 and
    // leaves 17; the crown takes 17 / 4 = 4 and the shaft 13. With 12 floors the remaining 9 are
    // too few for a crown.
    if (spec.kind == BuildingKind::Tower && floors >= 8 && spec.setbacks.empty()) {
        const int podium = 3;
        Polygon shaft = inset(f, 3.0f);
        // If the shaft would be too thin, the tower stays one straight prism of all its floors.
        if (!shaft.empty() && std::abs(signedArea(shaft)) > 60.0f) {
            parts = {{f, podium}};
            int rest = floors - podium;
            const int crown = rest >= 14 ? rest / 4 : 0;
            parts.push_back({shaft, rest - crown});
            // When the crown is too small, its floors go back to the shaft, so the total stays the
            // same.
            if (Polygon top = inset(shaft, 2.5f);
                crown > 0 && !top.empty() && std::abs(signedArea(top)) > 40.0f)
                parts.push_back({top, crown});
            else
                parts.back().floors += crown;
        }
    }
    float y = spec.baseY;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool ground = i == 0;
        // Whether a part became a shop may be decided by chance inside tier, which returns
        // nothing, so it is read from the growth of the shopfront mesh. This lookup also creates
        // an empty entry when there is none.
        const std::size_t before = pieces.byMaterial[KitMaterial::Shopfront].positions.size();
        tier(c, parts[i].footprint, y, parts[i].floors, ground, i + 1 == parts.size());
        const bool shop = pieces.byMaterial[KitMaterial::Shopfront].positions.size() != before;
        const float h = tierHeight(shop, parts[i].floors, c.metrics.floorHeight);
        model.tiers.push_back({parts[i].footprint, y, y + h});
        y += h;
    }
    model.height = y - spec.baseY;
    // Empty meshes, such as that shopfront entry in a building without shops, are dropped. The
    // rest are moved out, so the pieces must not be used after this.
    for (auto& [material, mesh] : pieces.byMaterial)
        if (!mesh.empty()) model.pieces.push_back({material, std::move(mesh)});
    return model;
}

} // namespace content::kit
