/*
 * Fills the ground between the streets: first a park, then car parks and open lots, then buildings
 * along both sides of the roads. The order matters, because groundIsFree() tests a new rectangle
 * against the parks and lots already in the city, while clearOfBuildings() tests it against the
 * buildings added so far. Positions are drawn at random and dropped if they don't fit, so crowded
 * ground ends up with fewer lots or buildings. Everything is worked out in plan, where a vec2's y
 * is the world's z, and heights come from the terrain.
 */
#include "content/city/CityBlocks.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

// Storey heights in metres; the taller one is for a ground floor with a shop front. Five floors
// come to 16 m without a shop and 17 m with one.
constexpr float kFloor = 3.2f;
constexpr float kShopFloor = 4.2f;

// Radius of the circle round the rectangle, whichever way it is turned: halves of 3 and 4 give 5.
// It serves for quick distance tests and search boxes.
float rectRadius(const CityRect& r) {
    return std::sqrt(r.half.x * r.half.x + r.half.y * r.half.y);
}

// The cell of the street grid that holds a point.
bool cellOf(const CityLayout& city, const glm::vec2& p, glm::vec2& lo, glm::vec2& hi) {
    const auto& xs = city.gridX;
    const auto& zs = city.gridZ;
    // Both comparisons are strict, so a point exactly on a grid line belongs to no cell. The
    // bounds returned are the grid lines themselves, which is why callers inset them by the street
    // and pavement. On false, lo and hi are left unset.
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j)
            if (p.x > xs[i] && p.x < xs[i + 1] && p.y > zs[j] && p.y < zs[j + 1]) {
                lo = {xs[i], zs[j]};
                hi = {xs[i + 1], zs[j + 1]};
                return true;
            }
    return false;
}

void placePark(CityLayout& city) {
    glm::vec2 lo, hi;
    if (!cellOf(city, city.params.parkCentre, lo, hi)) return;
    // From the grid line in to clear ground: half the street, its pavement, half a metre, and the
    // jitter allowed to the nodes. placeLots() uses the same sum.
    const float inset =
        city.params.street.halfWidth() + city.params.street.pavementWidth + 0.5f + city.params.nodeJitter;
    CityPark park;
    park.area = CityRect::aligned(lo + glm::vec2(inset), hi - glm::vec2(inset));
    const auto c = park.area.corners();
    const glm::vec2 mid = park.area.centre;
    // Corner to corner, side to side, and a loop round the middle.
    park.pathPoints = {c[0],
                       c[2],
                       c[1],
                       c[3],
                       {lo.x + inset, mid.y},
                       {hi.x - inset, mid.y},
                       {mid.x, lo.y + inset},
                       {mid.x, hi.y - inset}};
    const glm::vec2 r = park.area.half * 0.45f;
    const glm::vec2 loop[4] = {mid + glm::vec2(-r.x, -r.y), mid + glm::vec2(r.x, -r.y),
                               mid + glm::vec2(r.x, r.y), mid + glm::vec2(-r.x, r.y)};
    for (int i = 0; i < 4; ++i) {
        park.pathPoints.push_back(loop[i]);
        park.pathPoints.push_back(loop[(i + 1) % 4]);
    }
    city.parks.push_back(park);
}

void addBays(CityLot& lot, const CityLayout& city) {
    // Two rows of bays facing a middle aisle, along the lot's long side.
    const CityRect& a = lot.area;
    const float bayWidth = 2.5f, bayDepth = 5.0f;
    // The two metres taken off are a margin of one at each end. A lot 36 m long gives 34 / 2.5 =
    // 13.6, so 13 bays a row, and the part bay left over stays empty at the far end.
    const int perRow = static_cast<int>((a.half.x * 2.0f - 2.0f) / bayWidth);
    for (int row = 0; row < 2; ++row) {
        // In a lot 28 m deep the row centres lie 10.5 m either side of the middle, which leaves a
        // 16 m aisle between the rows.
        const float across =
            row == 0 ? -a.half.y + 1.0f + bayDepth * 0.5f : a.half.y - 1.0f - bayDepth * 0.5f;
        const glm::vec2 facing = row == 0 ? a.side() : -a.side();
        for (int k = 0; k < perRow; ++k) {
            const float along = -a.half.x + 1.0f + bayWidth * (static_cast<float>(k) + 0.5f);
            const glm::vec2 p = a.centre + a.axis * along + a.side() * across;
            lot.bays.push_back({{p.x, city.terrain.height(p.x, p.y), p.y}, facing});
        }
    }
}

void placeLots(CityLayout& city, CityRandom& rng) {
    const CityParams& p = city.params;
    const float inset = p.street.halfWidth() + p.street.pavementWidth + 0.5f + p.nodeJitter;
    const int wanted = p.carParks + p.openLots;
    int made = 0;
    // Car parks are made first, then open lots. The 300 tries are shared by both, so a city with
    // little room gets fewer than wanted instead of looping forever.
    for (int tries = 0; made < wanted && tries < 300; ++tries) {
        // One draw at a time: the order of a call's arguments is the compiler's to choose, and one seed
        // must make one city whichever compiler built the game.
        const float atY = rng.range(p.extentMin.y + 30.0f, p.extentMax.y - 30.0f);
        const float atX = rng.range(p.quayX + 30.0f, p.extentMax.x - 30.0f);
        const glm::vec2 at(atX, atY);
        glm::vec2 lo, hi;
        if (!cellOf(city, at, lo, hi)) continue;
        const bool carPark = made < p.carParks;
        glm::vec2 size(0.0f, 28.0f);
        if (carPark) {
            size.x = rng.range(32.0f, 42.0f);
        } else {
            size.y = rng.range(16.0f, 22.0f);
            size.x = rng.range(18.0f, 26.0f);
        }
        // The block inside its inset must hold the lot with more than 4 m to spare each way. This
        // also keeps the range for x0 below the right way round.
        if (hi.x - lo.x - 2.0f * inset < size.x + 4.0f || hi.y - lo.y - 2.0f * inset < size.y + 4.0f)
            continue;
        const bool south = rng.chance(0.5f);
        const float x0 = rng.range(lo.x + inset, hi.x - inset - size.x);
        // The lot lies against the low-z or the high-z street of its block, not in the middle.
        const float z0 = south ? lo.y + inset : hi.y - inset - size.y;
        CityLot lot;
        lot.kind = carPark ? LotKind::CarPark : LotKind::Open;
        lot.area = CityRect::aligned({x0, z0}, {x0 + size.x, z0 + size.y});
        if (!groundIsFree(city, lot.area, 1.0f)) continue;
        // The lot belongs to the road nearest its centre, whichever side of the block that is on.
        float nearest = 1e9f;
        for (std::size_t r = 0; r < city.roads.size(); ++r) {
            const float d = city.distanceToRoad(lot.area.centre, static_cast<int>(r));
            if (d < nearest) {
                nearest = d;
                lot.road = static_cast<int>(r);
            }
        }
        if (carPark) addBays(lot, city);
        city.lots.push_back(lot);
        ++made;
    }
}

struct Style {
    BuildingKind kind;
    glm::vec2 width, depth;
    glm::ivec2 floors;
};

Style styleAt(const CityLayout& city, const glm::vec2& at, CityRandom& rng) {
    const CityParams& p = city.params;
    // One draw is made whichever district the point falls in. The two numbers given to pick are
    // shares and the third kind takes the rest: with 0.55 and 0.3, a roll of 0.6 gives the second
    // kind and 0.9 the third.
    const float roll = rng.unit();
    const auto pick = [&](float a, BuildingKind ka, float b, BuildingKind kb, BuildingKind kc) {
        return roll < a ? ka : (roll < a + b ? kb : kc);
    };
    BuildingKind kind;
    // The tests run in order and the first match wins, so a point near the quay is treated as
    // quayside even if it is also in the raised quarter or by the avenue.
    if (at.y < p.slopeStartZ - 40.0f || at.x < p.quayX + 60.0f)
        kind = pick(0.55f, BuildingKind::Warehouse, 0.3f, BuildingKind::Apartment, BuildingKind::ShopRow);
    else if (city.terrain.inQuarter(at.x, at.y))
        kind = pick(0.55f, BuildingKind::Apartment, 0.2f, BuildingKind::Office, BuildingKind::ShopRow);
    else if (std::abs(at.x - p.avenueX) < 110.0f && std::abs(at.y) < 240.0f)
        kind = pick(0.35f, BuildingKind::Tower, 0.35f, BuildingKind::Office, BuildingKind::ShopRow);
    else
        kind = pick(0.35f, BuildingKind::ShopRow, 0.4f, BuildingKind::Apartment, BuildingKind::Office);
    switch (kind) {
    case BuildingKind::ShopRow:
        return {kind, {6.0f, 9.0f}, {15.0f, 24.0f}, {2, 4}};
    case BuildingKind::Office:
        return {kind, {18.0f, 32.0f}, {20.0f, 30.0f}, {4, 9}};
    case BuildingKind::Apartment:
        return {kind, {14.0f, 26.0f}, {15.0f, 22.0f}, {3, 7}};
    case BuildingKind::Tower:
        return {kind, {22.0f, 30.0f}, {22.0f, 30.0f}, {12, 28}};
    case BuildingKind::Warehouse:
        return {kind, {28.0f, 44.0f}, {24.0f, 34.0f}, {2, 3}};
    }
    return {kind, {10.0f, 20.0f}, {12.0f, 16.0f}, {3, 5}};
}

// The lowest of the four corners and the centre, so that on a slope the building sinks into the
// high side instead of hanging over the low one.
float baseOf(const CityLayout& city, const CityRect& r) {
    float lo = 1e9f;
    for (const glm::vec2& c : r.corners())
        lo = std::min(lo, city.terrain.height(c.x, c.y));
    return std::min(lo, city.terrain.height(r.centre.x, r.centre.y));
}

bool clearOfBuildings(const CityLayout& city, const CityRect& r, float gap) {
    const float radius = rectRadius(r);
    const glm::vec2 reach(radius + gap);
    return !city.buildingGrid.visit(r.centre - reach, r.centre + reach, [&](int i) {
        // Only parts that stand on the ground count. A tower's upper tiers lie within its podium's
        // footprint, so testing them would add nothing.
        for (const BuildingPart& part : city.buildings[static_cast<std::size_t>(i)].parts)
            if (part.bottom <= 0.0f && rectsOverlap(part.footprint, r, gap)) return true;
        return false;
    });
}

// One building whose front stands on `front` (a point on the back of the pavement) facing `facing`.
bool tryBuilding(CityLayout& city, CityRandom& rng, const glm::vec2& front, const glm::vec2& along,
                 const glm::vec2& facing, const Style& style, float width) {
    // Nothing is added to the city until the end, so a false return leaves it unchanged, though
    // the random draws are spent.
    const CityParams& p = city.params;
    float depth = rng.range(style.depth.x, style.depth.y);
    CityBuilding b;
    b.kind = style.kind;
    b.seed = rng.next();
    b.facing = facing;
    b.floors = rng.range(style.floors.x, style.floors.y);
    const auto rectAt = [&](float w, float d, float shift) {
        CityRect r;
        r.axis = along;
        r.half = {w * 0.5f, d * 0.5f};
        // The front point is a corner, not the middle: the rectangle runs from it along the road,
        // and back from it after a strip of buildingGap.
        r.centre = front + along * (w * 0.5f + shift) - facing * (d * 0.5f + p.buildingGap);
        return r;
    };
    CityRect main = rectAt(width, depth, 0.0f);
    if (!groundIsFree(city, main, 0.5f) || !clearOfBuildings(city, main, 0.4f)) {
        // One second chance with a shallower plan: 20 m becomes 12 m. Less than 9 m is too thin to
        // build, and the width stays as it was so the caller's step along the road still holds.
        depth *= 0.6f;
        if (depth < 9.0f) return false;
        main = rectAt(width, depth, 0.0f);
        if (!groundIsFree(city, main, 0.5f) || !clearOfBuildings(city, main, 0.4f)) return false;
    }
    const float roll = rng.unit();
    switch (style.kind) {
    case BuildingKind::ShopRow:
        b.shopFront = true;
        b.roof = roll < 0.5f ? RoofKind::Flat : RoofKind::Pitched;
        break;
    case BuildingKind::Office:
        b.shopFront = roll < 0.5f;
        b.roof = roll < 0.7f ? RoofKind::Plant : RoofKind::Flat;
        break;
    case BuildingKind::Apartment:
        b.shopFront = roll < 0.3f;
        b.roof = roll < 0.4f ? RoofKind::Pitched : (roll < 0.7f ? RoofKind::Garden : RoofKind::Flat);
        break;
    case BuildingKind::Tower:
        b.shopFront = true;
        b.roof = roll < 0.6f ? RoofKind::Plant : RoofKind::Garden;
        break;
    case BuildingKind::Warehouse:
        b.roof = roll < 0.6f ? RoofKind::Pitched : RoofKind::Flat;
        break;
    }
    const float ground = b.shopFront ? kShopFloor : kFloor;
    const float height = ground + kFloor * static_cast<float>(b.floors - 1);
    if (style.kind == BuildingKind::Tower) {
        // A podium on the street, the tower set back above it, and a narrower crown.
        const float podium = kShopFloor + 2.0f * kFloor;
        b.parts.push_back({main, 0.0f, podium});
        CityRect tier = main;
        tier.half *= 0.72f;
        // The tier shrinks about its centre and then moves back by half the slack. With a podium
        // 20 m deep the tier is 14.4 m, set back 4.2 m from the street and 1.4 m from the rear.
        tier.centre -= facing * (main.half.y - tier.half.y) * 0.5f;
        // Even the lowest tower keeps its tiers in order: 12 floors make 39.4 m, so the crown
        // starts at 27.6 m or higher, well above the 10.6 m podium.
        const float crownFrom = height * rng.range(0.7f, 0.85f);
        b.parts.push_back({tier, podium, crownFrom});
        CityRect crown = tier;
        crown.half *= 0.7f;
        b.parts.push_back({crown, crownFrom, height});
    } else {
        const float top = style.kind == BuildingKind::Warehouse ? rng.range(8.0f, 11.0f) : height;
        b.parts.push_back({main, 0.0f, top});
        // An L: a wing behind one end of the front block.
        if ((style.kind == BuildingKind::Office || style.kind == BuildingKind::Apartment) &&
            rng.chance(0.35f)) {
            const float wingWidth = width * 0.4f;
            const float wingDepth = rng.range(8.0f, 14.0f);
            const float shift = rng.chance(0.5f) ? 0.0f : width - wingWidth;
            CityRect wing;
            wing.axis = along;
            wing.half = {wingWidth * 0.5f, wingDepth * 0.5f};
            // The wing reaches 1 cm into the back of the front block so no slit shows between
            // them. This building isn't in the city yet, so the overlap doesn't fail the test
            // below; a wing that doesn't fit is simply left out.
            wing.centre = front + along * (wingWidth * 0.5f + shift) -
                          facing * (p.buildingGap + depth + wingDepth * 0.5f - 0.01f);
            if (groundIsFree(city, wing, 0.5f) && clearOfBuildings(city, wing, 0.4f))
                b.parts.push_back({wing, 0.0f, top * rng.range(0.6f, 1.0f)});
        }
    }
    b.baseY = baseOf(city, main);
    city.addBuilding(std::move(b));
    return true;
}

void placeBuildings(CityLayout& city, CityRandom& rng) {
    for (std::size_t r = 0; r < city.roads.size(); ++r) {
        const CityRoad& road = city.roads[r];
        if (road.kind == CityRoadKind::Ramp) continue;
        const glm::vec2 a = city.nodeXZ(road.a);
        const glm::vec2 along = road.direction;
        const glm::vec2 right(along.y, -along.x);
        // Both sides are walked from node a to node b, and buildings face back across the road.
        for (int s : {1, -1}) {
            const glm::vec2 out = right * static_cast<float>(s);
            // Walk the front; each building's width is along the road, from left to right as seen
            // from the street, so the rectangle's axis follows the walking direction.
            float t = 0.0f;
            // Each pass moves t on, by a building's width or by 3 m when nothing fits, so the walk
            // ends. Only a building's start is held within the road's length; groundIsFree() is
            // what keeps its far end off a crossing road.
            while (t < road.length) {
                const glm::vec2 at = a + along * t + out * road.outerHalfWidth();
                const Style style = styleAt(city, at, rng);
                const bool row = style.kind == BuildingKind::ShopRow;
                // A shop row keeps one style for 3 to 6 narrow fronts set 0.3 m apart; the other
                // kinds are placed singly with a wider gap.
                const int count = row ? rng.range(3, 6) : 1;
                bool placed = false;
                for (int k = 0; k < count && t < road.length; ++k) {
                    const float width = rng.range(style.width.x, style.width.y);
                    const glm::vec2 front = a + along * t + out * road.outerHalfWidth();
                    const glm::vec2 dir = s > 0 ? along : -along;
                    // On the far side the axis is reversed, so the building starts from the other
                    // end of its stretch. Both sides still cover t to t + width.
                    const glm::vec2 start = s > 0 ? front : front + along * width;
                    if (!tryBuilding(city, rng, start, dir, -out, style, width)) break;
                    placed = true;
                    t += width + (row ? 0.3f : city.params.buildingGap + rng.range(0.0f, 3.0f));
                }
                if (!placed)
                    t += 3.0f;
                else if (rng.chance(0.05f))
                    t += rng.range(12.0f, 22.0f); // a gap between buildings: a yard or a passage
            }
        }
    }
}

} // namespace

// Tests against everything fixed except buildings, which clearOfBuildings() handles. The gap is
// the clearance asked for, widened for some obstacles.
bool groundIsFree(const CityLayout& city, const CityRect& r, float gap) {
    const CityParams& p = city.params;
    const float radius = rectRadius(r);
    for (const glm::vec2& c : r.corners())
        if (c.x < p.quayX + 4.0f || c.x > city.terrain.innerMax().x - 1.0f ||
            c.y < city.terrain.innerMin().y + 1.0f || c.y > city.terrain.innerMax().y - 1.0f)
            return false;
    // Wholly on the raised quarter or wholly off it, a metre clear of its walls.
    CityRect grown = r;
    grown.half += glm::vec2(1.0f);
    int onQuarter = 0;
    for (const glm::vec2& c : grown.corners())
        onQuarter += city.terrain.inQuarter(c.x, c.y) ? 1 : 0;
    // Counting corners misses a quarter whose own corner pokes into the side of the rectangle, so
    // that corner is tested as well.
    if ((onQuarter != 0 && onQuarter != 4) || grown.contains(p.quarterMin)) return false;
    const glm::vec2 reach(radius + gap);
    const bool onRoad = city.nearRoads(r.centre - reach, r.centre + reach, [&](int i) {
        const CityRoad& road = city.roads[static_cast<std::size_t>(i)];
        const glm::vec2 a = city.nodeXZ(road.a), b = city.nodeXZ(road.b);
        const float need = road.outerHalfWidth() + gap;
        // A cheap test first: if the road is further from the centre than the circle round the
        // rectangle can reach, the exact distance isn't needed.
        if (pointSegmentDistance(r.centre, a, b) > need + radius) return false;
        return segmentRectDistance(a, b, r) < need;
    });
    if (onRoad) return false;
    for (const CityNode& n : city.nodes) {
        if (!n.deadEnd) continue;
        const glm::vec2 c(n.position.x, n.position.z);
        // A segment with both ends at the same point gives the distance from that point, here the
        // middle of the turning circle.
        if (segmentRectDistance(c, c, r) < n.turnRadius + p.street.pavementWidth + gap) return false;
    }
    for (const CityRamp& ramp : city.terrain.ramps) {
        CityRect band;
        band.centre = (ramp.low + ramp.high) * 0.5f;
        band.axis = unit(ramp.high - ramp.low);
        const glm::vec2 d = ramp.high - ramp.low;
        band.half = {std::sqrt(d.x * d.x + d.y * d.y) * 0.5f, ramp.halfWidth};
        if (rectsOverlap(band, r, gap + 1.0f)) return false;
    }
    if (rectsOverlap(city.square, r, gap)) return false;
    if (rectsOverlap(CityRect::aligned(p.terraceMin, p.terraceMax), r, gap + 1.0f)) return false;
    for (const CityPark& park : city.parks)
        if (rectsOverlap(park.area, r, gap)) return false;
    for (const CityLot& lot : city.lots)
        if (rectsOverlap(lot.area, r, gap)) return false;
    for (const CityAccess& a : city.access)
        if (segmentRectDistance(a.from, a.to, r) < p.keepClearRadius) return false;
    return true;
}

void placeBlocks(CityLayout& city, CityRandom& rng) {
    // Lots and buildings each draw from their own generator, both forked before either is used, so
    // the number of tries the lots take doesn't shift the buildings' draws.
    CityRandom lotRng = rng.fork(2);
    CityRandom buildingRng = rng.fork(3);
    placePark(city);
    placeLots(city, lotRng);
    placeBuildings(city, buildingRng);
}

} // namespace content
