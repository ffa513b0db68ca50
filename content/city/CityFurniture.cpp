#include "content/city/CityFurniture.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

float radiusOf(PropKind kind) {
    switch (kind) {
    case PropKind::Lamp:
        return 0.25f;
    case PropKind::Bench:
        return 1.0f;
    case PropKind::Bin:
        return 0.35f;
    case PropKind::Hydrant:
        return 0.25f;
    case PropKind::BusStop:
        return 1.8f;
    case PropKind::Tree:
        return 0.5f;
    case PropKind::TrafficLight:
        return 0.25f;
    case PropKind::Fountain:
        return 3.5f;
    case PropKind::PedestrianSignal:
        return 0.25f;
    }
    return 0.3f;
}

// Adds a prop where it stands clear of the others and of the places kept for the player; pavement
// furniture only on the pavement itself (not the square, not a road or crossing).
bool place(CityLayout& city, PropKind kind, const glm::vec2& at, const glm::vec2& facing, bool onPavement,
           int junction = -1, int arm = -1) {
    const float radius = radiusOf(kind);
    for (const glm::vec3& k : city.params.keepClear) {
        const float dx = k.x - at.x, dz = k.z - at.y;
        const float r = city.params.keepClearRadius + radius;
        if (dx * dx + dz * dz < r * r) return false;
    }
    // Signals stand at their crossings on the square too, only never on the proving ground inside it.
    const bool signal = kind == PropKind::TrafficLight || kind == PropKind::PedestrianSignal;
    const CityRect open =
        signal ? CityRect::aligned(city.params.squareMin, city.params.squareMax) : city.square;
    if (open.contains(at, radius + 0.5f)) return false;
    if (city.propAt(at, radius + 0.4f) >= 0) return false;
    if (onPavement && city.surfaceAt(at.x, at.y) != Surface::Pavement) return false;
    CityProp p;
    p.kind = kind;
    p.position = {at.x, city.groundHeight(at.x, at.y), at.y};
    p.facing = facing;
    p.radius = radius;
    p.junction = junction;
    p.arm = arm;
    city.addProp(p);
    return true;
}

void streetFurniture(CityLayout& city, CityRandom& rng) {
    const CityParams& params = city.params;
    for (const CityRoad& road : city.roads) {
        const glm::vec2 a = city.nodeXZ(road.a);
        const glm::vec2 right(road.direction.y, -road.direction.x);
        const float from = city.nodes[static_cast<std::size_t>(road.a)].setback + 3.0f;
        const float to = road.length - city.nodes[static_cast<std::size_t>(road.b)].setback - 3.0f;
        const bool avenue = road.kind == CityRoadKind::Avenue;
        for (int s : {1, -1}) {
            const glm::vec2 out = right * static_cast<float>(s);
            const glm::vec2 toRoad = -out;
            const float hw = road.halfWidth();
            for (float t = from; t <= to; t += params.lampSpacing) {
                place(city, PropKind::Lamp, a + road.direction * t + out * (hw + 0.6f), toRoad, true);
                if (avenue && t + params.lampSpacing * 0.5f <= to)
                    place(city, PropKind::Tree,
                          a + road.direction * (t + params.lampSpacing * 0.5f) + out * (hw + 1.4f), toRoad,
                          true);
            }
            for (float t = from + 6.0f; t <= to; t += params.hydrantSpacing)
                place(city, PropKind::Hydrant, a + road.direction * t + out * (hw + 0.5f), toRoad, true);
            const float back = road.outerHalfWidth() - 0.6f;
            // Bins and benches by the corners where people wait to cross.
            for (int end : {road.a, road.b}) {
                const CityNode& n = city.nodes[static_cast<std::size_t>(end)];
                if (!n.signalised) continue;
                const float t = end == road.a ? n.setback + 1.5f : road.length - n.setback - 1.5f;
                place(city, PropKind::Bin, a + road.direction * t + out * back, toRoad, true);
                if (rng.chance(0.4f)) {
                    const float tb = end == road.a ? t + 5.0f : t - 5.0f;
                    place(city, PropKind::Bench, a + road.direction * tb + out * (back - 0.3f), toRoad, true);
                }
            }
            const bool stop = avenue ? rng.chance(0.6f) : (road.length > 70.0f && rng.chance(0.08f));
            if (stop && to - from > 30.0f) {
                const float t = from + (to - from) * (s > 0 ? 0.35f : 0.65f);
                place(city, PropKind::BusStop, a + road.direction * t + out * (road.outerHalfWidth() - 1.9f),
                      toRoad, true);
            }
        }
    }
}

// At each arm of a signalised junction: the traffic light on the kerb at the driver's right, level with
// the stop line, facing the oncoming cars, with the walk signal of the arm's crossing on its pole; and a
// walk signal on a pole of its own at the crossing's other end, the same way out from the crossing, so
// each end has one facing across to the people waiting at the other. Both stand clear of the crossing's
// path (it runs 2 m inside the stop line, 3 m deep).
void trafficLightPoles(CityLayout& city) {
    for (std::size_t n = 0; n < city.nodes.size(); ++n) {
        const CityNode& node = city.nodes[n];
        if (!node.signalised) continue;
        const glm::vec2 c(node.position.x, node.position.z);
        for (std::size_t i = 0; i < node.roads.size(); ++i) {
            const CityRoad& road = city.roads[static_cast<std::size_t>(node.roads[i])];
            const glm::vec2 arm = road.a == static_cast<int>(n) ? road.direction : -road.direction;
            const glm::vec2 in = -arm;
            const glm::vec2 right(in.y, -in.x);
            const int junction = static_cast<int>(n), a = static_cast<int>(i);
            const float kerb = road.halfWidth() + 0.45f;
            // Where a pole cannot stand (a place kept for the player, the square, another prop), a
            // little further out along the kerb, then inside the crossing, nearer the corner.
            const auto stand = [&](PropKind kind, const glm::vec2& side, const glm::vec2& facing) {
                for (float out : {0.0f, 0.9f, 1.8f, -4.0f, -4.9f}) {
                    const glm::vec2 at = c + arm * (node.setback + out) + side * kerb;
                    if (city.surfaceAt(at.x, at.y) == Surface::Road) continue;
                    if (place(city, kind, at, facing, false, junction, a)) return true;
                }
                return false;
            };
            // Without its traffic light the near end still gets its walk signal.
            if (!stand(PropKind::TrafficLight, right, arm)) stand(PropKind::PedestrianSignal, right, -right);
            stand(PropKind::PedestrianSignal, -right, right);
        }
    }
}

void parkFurniture(CityLayout& city, CityRandom& rng) {
    for (const CityPark& park : city.parks) {
        place(city, PropKind::Fountain, park.area.centre, {0.0f, 1.0f}, false);
        for (std::size_t i = 0; i + 1 < park.pathPoints.size(); i += 2) {
            const glm::vec2 a = park.pathPoints[i], b = park.pathPoints[i + 1];
            const glm::vec2 d = unit(b - a);
            const glm::vec2 side(d.y, -d.x);
            for (float f : {0.3f, 0.7f})
                place(city, PropKind::Bench, a + (b - a) * f + side * (park.pathWidth * 0.5f + 0.9f), -side,
                      false);
        }
        for (int tries = 0; tries < 260; ++tries) {
            // One draw at a time, in a fixed order, so that every compiler plants the same park.
            const float localY = rng.range(-park.area.half.y + 2.0f, park.area.half.y - 2.0f);
            const float localX = rng.range(-park.area.half.x + 2.0f, park.area.half.x - 2.0f);
            const glm::vec2 local(localX, localY);
            const glm::vec2 at = park.area.centre + park.area.axis * local.x + park.area.side() * local.y;
            bool onPath = false;
            for (std::size_t i = 0; i + 1 < park.pathPoints.size(); i += 2)
                onPath = onPath || pointSegmentDistance(at, park.pathPoints[i], park.pathPoints[i + 1]) <
                                       park.pathWidth * 0.5f + 1.5f;
            if (onPath || city.propAt(at, 3.0f) >= 0) continue;
            place(city, PropKind::Tree, at, {0.0f, 1.0f}, false);
        }
    }
}

void wall(CityLayout& city, WallKind kind, const glm::vec2& a, const glm::vec2& b, float bottom, float top) {
    CityWall w;
    w.kind = kind;
    w.a = a;
    w.b = b;
    w.bottom = bottom;
    w.top = top;
    city.walls.push_back(w);
}

// A wall cut into pieces of at most `step`, each with the heights of the ground at its middle.
template <class Heights>
void runOfWall(CityLayout& city, WallKind kind, const glm::vec2& a, const glm::vec2& b, float step,
               Heights heights) {
    const glm::vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const int pieces = std::max(1, static_cast<int>(std::ceil(len / step)));
    for (int i = 0; i < pieces; ++i) {
        const glm::vec2 p0 = a + d * (static_cast<float>(i) / static_cast<float>(pieces));
        const glm::vec2 p1 = a + d * (static_cast<float>(i + 1) / static_cast<float>(pieces));
        const glm::vec2 mid = (p0 + p1) * 0.5f;
        float bottom = 0.0f, top = 0.0f;
        heights(mid, bottom, top);
        wall(city, kind, p0, p1, bottom, top);
    }
}

} // namespace

void placeWalls(CityLayout& city) {
    const CityParams& p = city.params;
    const CityTerrain& t = city.terrain;
    const glm::vec2 lo = t.innerMin(), hi = t.innerMax();
    runOfWall(city, WallKind::Quay, {p.quayX, lo.y}, {p.quayX, hi.y}, 40.0f,
              [&](const glm::vec2& m, float& b, float& top) {
                  b = t.height(m.x - 1.0f, m.y);
                  top = t.height(m.x + 0.5f, m.y);
              });
    const auto hill = [&](const glm::vec2& m, float& b, float& top) {
        b = t.levelHeight(m.x, m.y);
        top = b + CityTerrain::kHillWall;
    };
    // The far bank of the river rises behind a wall of its own.
    runOfWall(city, WallKind::Hill, {t.farBankX(), p.extentMin.y - 60.0f},
              {t.farBankX(), p.extentMax.y + 60.0f}, 40.0f, [&](const glm::vec2& m, float& b, float& top) {
                  b = t.height(m.x + 1.0f, m.y);
                  top = t.levelHeight(m.x, m.y) + CityTerrain::kHillWall;
              });
    runOfWall(city, WallKind::Hill, {p.quayX, hi.y}, {hi.x, hi.y}, 40.0f, hill);
    runOfWall(city, WallKind::Hill, {hi.x, lo.y}, {hi.x, hi.y}, 40.0f, hill);
    runOfWall(city, WallKind::Hill, {p.quayX, lo.y}, {hi.x, lo.y}, 40.0f, hill);

    // The raised quarter's walls, open where a ramp arrives.
    const auto quarter = [&](const glm::vec2&, float& b, float& top) {
        b = p.baseHeight;
        top = p.quarterHeight;
    };
    std::vector<glm::vec2> openings; // z ranges along the western wall
    for (const CityRamp& r : t.ramps)
        openings.push_back({r.high.y - r.halfWidth, r.high.y + r.halfWidth});
    std::sort(openings.begin(), openings.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    float z = p.quarterMin.y;
    for (const glm::vec2& o : openings) {
        if (o.x > z)
            runOfWall(city, WallKind::Retaining, {p.quarterMin.x, z}, {p.quarterMin.x, o.x}, 40.0f, quarter);
        z = std::max(z, o.y);
    }
    if (z < hi.y)
        runOfWall(city, WallKind::Retaining, {p.quarterMin.x, z}, {p.quarterMin.x, hi.y}, 40.0f, quarter);
    runOfWall(city, WallKind::Retaining, p.quarterMin, {hi.x, p.quarterMin.y}, 40.0f, quarter);
    for (const CityRamp& r : t.ramps) {
        const glm::vec2 along = unit(r.high - r.low);
        const glm::vec2 side(-along.y, along.x);
        for (float s : {1.0f, -1.0f})
            runOfWall(city, WallKind::Ramp, r.low + side * (r.halfWidth * s),
                      r.high + side * (r.halfWidth * s), 10.0f,
                      [&](const glm::vec2& m, float& b, float& top) {
                          b = t.levelHeight(m.x, m.y);
                          top = t.height(m.x - side.x * s * 0.2f, m.y - side.y * s * 0.2f);
                      });
    }

    // The terrace: a low wall round it, open at the steps.
    const auto terrace = [&](const glm::vec2&, float& b, float& top) {
        b = p.baseHeight;
        top = p.terraceHeight;
    };
    const glm::vec2 a = p.terraceMin, c = p.terraceMax;
    runOfWall(city, WallKind::Terrace, {a.x, a.y}, {c.x, a.y}, 60.0f, terrace);
    runOfWall(city, WallKind::Terrace, {a.x, c.y}, {c.x, c.y}, 60.0f, terrace);
    runOfWall(city, WallKind::Terrace, {a.x, a.y}, {a.x, c.y}, 60.0f, terrace);
    runOfWall(city, WallKind::Terrace, {c.x, a.y}, {c.x, p.terraceStepsZ.x}, 60.0f, terrace);
    runOfWall(city, WallKind::Terrace, {c.x, p.terraceStepsZ.y}, {c.x, c.y}, 60.0f, terrace);
}

void placeFurniture(CityLayout& city, CityRandom& rng) {
    CityRandom streetRng = rng.fork(11);
    CityRandom parkRng = rng.fork(12);
    trafficLightPoles(city);
    streetFurniture(city, streetRng);
    parkFurniture(city, parkRng);
}

} // namespace content
