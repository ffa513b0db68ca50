/*
 * Turns the planned layout into the network that traffic and walkers use. Builder first lays lanes
 * along the roads, then joins them through the junctions, then builds the pavement graph with its
 * crossings; stop lines, signal plans and parking spots are derived from those at the end.
 * Junctions share their index with the layout's nodes, and lanesOf records which lanes belong to
 * each direction of a road. The steps must run in that order, since each reads what earlier ones
 * stored in the network.
 */
#include "content/city/CityStreets.h"

#include "content/city/JunctionPlane.h"

#include "content/city/CityRandom.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

using packages::Lane;
using packages::LaneKind;
using packages::StreetNetwork;

constexpr float kSampleStep = 10.0f; // lane points at least this often, to follow the ground
constexpr float kTurnSpeed = 8.0f;   // m/s through a turn
constexpr float kLoopSpeed = 5.0f;   // round a turning circle
// Measured from the node's centre to the path the cars drive, not to the kerb.
constexpr float kLoopRadius = 5.5f;
constexpr float kCrossingBack = 2.0f; // crossings lie this far inside the stop lines

glm::vec3 onGround(const CityLayout& city, const glm::vec2& p) {
    return {p.x, city.terrain.height(p.x, p.y), p.y};
}

// Works on (x, z) pairs: heading along +z, (0, 1), gives (1, 0), which is +x.
glm::vec2 rightOf(const glm::vec2& d) {
    return {d.y, -d.x};
}

// Holds references to the layout and to the network being filled, so both must outlive it.
// roadLanes has to run first, as the junction steps look lanes up in lanesOf.
struct Builder {
    const CityLayout& city;
    StreetNetwork& net;
    // lanesOf[road][0 along the road, 1 against][index]
    std::vector<std::array<std::vector<int>, 2>> lanesOf;

    // The unit direction of a road leading away from the node, which must be one of its two ends.
    glm::vec2 armOf(int node, int road) const {
        const CityRoad& r = city.roads[static_cast<std::size_t>(road)];
        return r.a == node ? r.direction : -r.direction;
    }
    float setback(int node) const { return city.nodes[static_cast<std::size_t>(node)].setback; }

    void roadLanes() {
        lanesOf.resize(city.roads.size());
        for (std::size_t r = 0; r < city.roads.size(); ++r) {
            const CityRoad& road = city.roads[r];
            for (int s = 0; s < 2; ++s) {
                const int from = s == 0 ? road.a : road.b, to = s == 0 ? road.b : road.a;
                const glm::vec2 d = s == 0 ? road.direction : -road.direction;
                for (int k = 0; k < road.shape.lanesEachWay; ++k) {
                    // Lane 0 runs beside the centre line and higher numbers lie nearer the kerb.
                    // With lanes 3.5 m wide, lane 1 runs 1.5 * 3.5 = 5.25 m to the right of the
                    // centre line.
                    const glm::vec2 off =
                        rightOf(d) * (road.shape.laneWidth * (static_cast<float>(k) + 0.5f));
                    // The lane stops short of both nodes by their set-backs; the connectors fill
                    // the space between.
                    const glm::vec2 p0 = city.nodeXZ(from) + d * setback(from) + off;
                    const glm::vec2 p1 = city.nodeXZ(to) - d * setback(to) + off;
                    Lane lane;
                    lane.kind = LaneKind::Road;
                    lane.width = road.shape.laneWidth;
                    lane.speedLimit = road.shape.speedLimit;
                    lane.road = static_cast<int>(r);
                    lane.side = s == 0 ? 1 : -1;
                    lane.index = k;
                    lane.junction = to;
                    const glm::vec2 span = p1 - p0;
                    const float len = std::sqrt(span.x * span.x + span.y * span.y);
                    // A lane of 35 m gets 4 pieces and so 5 points. At least one piece means at
                    // least two points, which turn and stopLinesAndSignals rely on to find a
                    // lane's heading.
                    const int pieces = std::max(1, static_cast<int>(std::ceil(len / kSampleStep)));
                    for (int i = 0; i <= pieces; ++i)
                        lane.points.push_back(
                            onGround(city, p0 + span * (static_cast<float>(i) / static_cast<float>(pieces))));
                    const int id = net.lanes.add(std::move(lane));
                    lanesOf[r][static_cast<std::size_t>(s)].push_back(id);
                    // Filed under the junction the lane runs into, where its stop line will be
                    // drawn.
                    net.junctions[static_cast<std::size_t>(to)].incoming.push_back(id);
                }
            }
        }
    }

    // The lanes of `road` that leave `node` / arrive at it.
    const std::vector<int>& leaving(int node, int road) const {
        // Direction 0 runs from a to b, so those lanes leave a; at b the same lanes are the ones
        // that arrive.
        return lanesOf[static_cast<std::size_t>(road)]
                      [city.roads[static_cast<std::size_t>(road)].a == node ? 0 : 1];
    }
    const std::vector<int>& arriving(int node, int road) const {
        return lanesOf[static_cast<std::size_t>(road)]
                      [city.roads[static_cast<std::size_t>(road)].a == node ? 1 : 0];
    }

    // Adds a lane inside the junction and links it on both sides, so a route goes from the
    // incoming lane through the connector to the outgoing one. The width is taken from the
    // incoming lane.
    void connector(int node, int in, int out, LaneKind kind, std::vector<glm::vec3> points, float speed) {
        Lane lane;
        lane.kind = kind;
        lane.points = std::move(points);
        lane.width = net.lanes.lane(in).width;
        lane.speedLimit = speed;
        lane.junction = node;
        lane.from = in;
        lane.to = out;
        const int id = net.lanes.add(std::move(lane));
        net.lanes.connect(in, id);
        net.lanes.connect(id, out);
    }

    // Joins the end of one lane to the start of another with a curve that leaves along the first
    // lane's heading and arrives along the second's.
    void turn(int node, int in, int out) {
        const Lane& li = net.lanes.lane(in);
        const Lane& lo = net.lanes.lane(out);
        const glm::vec3 a = li.points.back(), b = lo.points.front();
        const JunctionPlane level = JunctionPlane::of(city, node);
        // The heading comes from the last two points, so it follows the lane as it was laid.
        const glm::vec2 da =
            unit({a.x - li.points[li.points.size() - 2].x, a.z - li.points[li.points.size() - 2].z});
        const glm::vec2 db = unit({lo.points[1].x - b.x, lo.points[1].z - b.z});
        // Control point where the two lanes' lines meet; straight on when they run parallel.
        const float den = cross2(da, db);
        glm::vec2 ctrl = (glm::vec2(a.x, a.z) + glm::vec2(b.x, b.z)) * 0.5f;
        // For unit directions den is the sine of the angle between them, so less than about 11.5
        // degrees counts as straight. The lines would meet far away or nowhere, so the midpoint
        // stays as the control point.
        const bool straight = std::abs(den) < 0.2f;
        if (!straight) {
            const glm::vec2 w = glm::vec2(b.x, b.z) - glm::vec2(a.x, a.z);
            // Solves a + da * t = b + db * s for t; crossing both sides with db removes s.
            const float t = cross2(w, db) / den;
            ctrl = glm::vec2(a.x, a.z) + da * t;
        }
        std::vector<glm::vec3> pts;
        // A straight link needs only one point between its ends; a curve gets seven.
        const int steps = straight ? 2 : 8;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            // A quadratic Bezier curve: halfway along, the ends weigh a quarter each and the
            // control point a half.
            const glm::vec2 p = glm::vec2(a.x, a.z) * ((1 - t) * (1 - t)) + ctrl * (2 * (1 - t) * t) +
                                glm::vec2(b.x, b.z) * (t * t);
            // Inner points stand on the junction's surface; the ends stay on their lanes.
            const float y = i == 0 ? a.y : i == steps ? b.y : level.height(p.x, p.y);
            pts.push_back({p.x, y, p.y});
        }
        // Going straight keeps the lower of the two lanes' limits.
        connector(node, in, out, LaneKind::Connector, std::move(pts),
                  straight ? std::min(li.speedLimit, lo.speedLimit) : kTurnSpeed);
    }

    // Links each arriving lane to each leaving lane of the same road by a half circle round the
    // node. The path starts on the right, where cars arrive, passes the far side and comes back on
    // the left, where the leaving lanes begin.
    void turnaround(int node, int road) {
        const glm::vec2 c = city.nodeXZ(node);
        const glm::vec2 in = -armOf(node, road); // the way cars arrive
        const glm::vec2 right = rightOf(in);
        const JunctionPlane level = JunctionPlane::of(city, node);
        for (int a : arriving(node, road))
            for (int b : leaving(node, road)) {
                std::vector<glm::vec3> pts{net.lanes.lane(a).points.back()};
                constexpr int kSteps = 10;
                for (int i = 0; i <= kSteps; ++i) {
                    // The angle runs from 0 to 180 degrees in steps of 18; at i = 5 the point lies
                    // straight ahead of the arriving car. With the two lane ends the path has 13
                    // points.
                    const double th = 3.141592653589793 * static_cast<double>(i) / kSteps;
                    const glm::vec2 p = c + right * (kLoopRadius * static_cast<float>(std::cos(th))) +
                                        in * (kLoopRadius * static_cast<float>(std::sin(th)));
                    pts.push_back({p.x, level.height(p.x, p.y), p.y});
                }
                pts.push_back(net.lanes.lane(b).points.front());
                connector(node, a, b, LaneKind::Turnaround, std::move(pts), kLoopSpeed);
            }
    }

    // Decides which lanes may lead where. At a junction with several arms a car can't go back into
    // the road it came from; where there is only one arm, turning round is the only way out.
    void junctionMovements(int node) {
        const CityNode& n = city.nodes[static_cast<std::size_t>(node)];
        if (n.roads.size() == 1) {
            turnaround(node, n.roads.front());
            return;
        }
        for (int rin : n.roads) {
            const glm::vec2 din = -armOf(node, rin);
            const auto& ins = arriving(node, rin);
            for (int rout : n.roads) {
                if (rout == rin) continue;
                const glm::vec2 dout = armOf(node, rout);
                const auto& outs = leaving(node, rout);
                // The cosine of the change of heading: above 0.82, up to about 35 degrees, counts
                // as straight on, whichever side it bends to.
                const float along = din.x * dout.x + din.y * dout.y;
                const float side = cross2(din, dout); // > 0 turns left
                const int nin = static_cast<int>(ins.size()), nout = static_cast<int>(outs.size());
                for (int k = 0; k < nin; ++k) {
                    // Stays -1 when this lane may not make the movement. With one lane each way, k
                    // is both 0 and nin - 1, so that lane serves every direction.
                    int target = -1;
                    if (along > 0.82f)
                        target = std::min(k, nout - 1);
                    else if (side < 0.0f && k == nin - 1)
                        target = nout - 1; // right from the kerb lane
                    else if (side > 0.0f && k == 0)
                        target = 0; // left from the centre lane
                    if (target >= 0)
                        turn(node, ins[static_cast<std::size_t>(k)], outs[static_cast<std::size_t>(target)]);
                }
            }
        }
    }

    // Pavement points where each arm meets the junction: [arm][0 right of the arm, 1 left].
    void pavements() {
        // Filled in the order of each node's roads, so a position in that list also finds the
        // arm's pair of points.
        std::vector<std::vector<std::array<int, 2>>> corner(city.nodes.size());
        auto& walks = net.walks;
        for (std::size_t n = 0; n < city.nodes.size(); ++n) {
            const CityNode& node = city.nodes[n];
            const glm::vec2 c = city.nodeXZ(static_cast<int>(n));
            for (int r : node.roads) {
                const CityRoad& road = city.roads[static_cast<std::size_t>(r)];
                const glm::vec2 arm = armOf(static_cast<int>(n), r);
                // Half the carriageway plus half the pavement: the middle of the pavement.
                const float reach = road.halfWidth() + road.shape.pavementWidth * 0.5f;
                // At lights the points lie between the stop line and the centre, so the crossing
                // that joins them runs in front of the waiting cars. At a dead end they lie beyond
                // the turning circle.
                const float out = node.deadEnd
                                      ? node.turnRadius + 3.0f
                                      : (node.signalised ? node.setback - kCrossingBack : node.setback);
                std::array<int, 2> ids{};
                for (int s = 0; s < 2; ++s) {
                    const glm::vec2 p = c + arm * out + rightOf(arm) * (s == 0 ? reach : -reach);
                    ids[static_cast<std::size_t>(s)] = walks.addNode({p.x, city.groundHeight(p.x, p.y), p.y});
                }
                corner[n].push_back(ids);
            }
        }
        const auto walkNode = [&](const glm::vec2& p) {
            return walks.addNode({p.x, city.groundHeight(p.x, p.y), p.y});
        };
        const auto armIndex = [&](int node, int road) {
            const auto& rs = city.nodes[static_cast<std::size_t>(node)].roads;
            // The road must be in the node's list; otherwise the result would be one past its last
            // arm.
            return static_cast<std::size_t>(std::find(rs.begin(), rs.end(), road) - rs.begin());
        };
        // Along each road, both sides, in pieces that follow the ground.
        for (std::size_t r = 0; r < city.roads.size(); ++r) {
            const CityRoad& road = city.roads[r];
            const auto& ca = corner[static_cast<std::size_t>(road.a)][armIndex(road.a, static_cast<int>(r))];
            const auto& cb = corner[static_cast<std::size_t>(road.b)][armIndex(road.b, static_cast<int>(r))];
            const bool zebra = road.kind == CityRoadKind::Avenue &&
                               city.square.contains((city.nodeXZ(road.a) + city.nodeXZ(road.b)) * 0.5f);
            std::array<std::vector<int>, 2> chain;
            for (int s = 0; s < 2; ++s) {
                // The arms at the two ends point towards each other, so the right side seen from a
                // is the left side seen from b, hence 1 - s.
                const int from = ca[static_cast<std::size_t>(s)], to = cb[static_cast<std::size_t>(1 - s)];
                const glm::vec3 p0 = walks.nodes()[static_cast<std::size_t>(from)];
                const glm::vec3 p1 = walks.nodes()[static_cast<std::size_t>(to)];
                const float len = std::sqrt((p1.x - p0.x) * (p1.x - p0.x) + (p1.z - p0.z) * (p1.z - p0.z));
                // A side of 70 m gets 3 pieces, or 4 where a zebra crossing needs a middle node.
                int pieces = std::max(1, static_cast<int>(std::ceil(len / 30.0f)));
                if (zebra) pieces += pieces % 2; // a node at the middle for the crossing
                chain[static_cast<std::size_t>(s)].push_back(from);
                int last = from;
                for (int i = 1; i < pieces; ++i) {
                    const float t = static_cast<float>(i) / static_cast<float>(pieces);
                    const int id = walkNode({p0.x + (p1.x - p0.x) * t, p0.z + (p1.z - p0.z) * t});
                    walks.addEdge(last, id, road.shape.pavementWidth);
                    chain[static_cast<std::size_t>(s)].push_back(id);
                    last = id;
                }
                walks.addEdge(last, to, road.shape.pavementWidth);
                chain[static_cast<std::size_t>(s)].push_back(to);
            }
            if (zebra) {
                // An even number of pieces gives an odd number of nodes: 4 pieces make 5 nodes,
                // and index 5 / 2 = 2 is the middle one.
                const std::size_t mid = chain[0].size() / 2;
                // Belongs to no junction, hence -1, and has no lights.
                walks.addCrossing(chain[0][mid], chain[1][mid], 4.0f, -1, false);
            }
        }
        // Round the corners, round the turning circles, and across the arms at the lights.
        for (std::size_t n = 0; n < city.nodes.size(); ++n) {
            const CityNode& node = city.nodes[n];
            const auto& arms = corner[n];
            if (arms.empty()) continue;
            const glm::vec2 c = city.nodeXZ(static_cast<int>(n));
            if (node.deadEnd) {
                const glm::vec2 arm = armOf(static_cast<int>(n), node.roads.front());
                const glm::vec2 right = rightOf(arm);
                // The middle of the pavement that surrounds the turning circle.
                const float ring = node.turnRadius + city.params.street.pavementWidth * 0.5f;
                int last = arms[0][0];
                // Seven nodes lead from the arm's right side round the back of the circle to its
                // left side; the arm's own two points close the path.
                for (int i = 1; i < 8; ++i) {
                    const double th = 3.141592653589793 * static_cast<double>(i) / 8.0;
                    const glm::vec2 p = c + right * (ring * static_cast<float>(std::cos(th))) -
                                        arm * (ring * static_cast<float>(std::sin(th)));
                    const int id = walkNode(p);
                    walks.addEdge(last, id, city.params.street.pavementWidth);
                    last = id;
                }
                walks.addEdge(last, arms[0][1], city.params.street.pavementWidth);
                continue;
            }
            // Arms in turning order round the centre (anticlockwise seen from above).
            std::vector<std::size_t> order(arms.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            const auto angle = [&](std::size_t i) {
                const glm::vec2 d = armOf(static_cast<int>(n), node.roads[i]);
                return std::atan2(static_cast<double>(d.y), static_cast<double>(d.x));
            };
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return angle(a) < angle(b); });
            for (std::size_t i = 0; i < order.size(); ++i) {
                // The last arm pairs with the first, closing the round. A lone arm would pair with
                // itself and is skipped.
                const std::size_t a = order[i], b = order[(i + 1) % order.size()];
                if (a == b) continue;
                // By the corner where the two pavements meet, unless they nearly run on straight.
                const glm::vec3 pa = walks.nodes()[static_cast<std::size_t>(arms[a][1])];
                // The next arm anticlockwise lies to the left of this one, so a's left pavement
                // meets b's right.
                const glm::vec3 pb = walks.nodes()[static_cast<std::size_t>(arms[b][0])];
                const glm::vec2 da = armOf(static_cast<int>(n), node.roads[a]);
                const glm::vec2 db = armOf(static_cast<int>(n), node.roads[b]);
                const float den = cross2(da, db);
                // Below a sine of 0.17, about 10 degrees, the pavements are nearly in line and
                // their meeting point could lie far away, so they are joined directly.
                if (std::abs(den) < 0.17f) {
                    walks.addEdge(arms[a][1], arms[b][0], city.params.street.pavementWidth);
                    continue;
                }
                // Negative when b lies more than 180 degrees on from a. With two arms at 0 and 90
                // degrees, the pair (0, 90) is the inner corner and (90, 0) comes here.
                if (den < 0.0f) {
                    // The outside of a bend: round the end of both pavements.
                    const float ra =
                        city.roads[static_cast<std::size_t>(node.roads[a])].halfWidth() +
                        city.roads[static_cast<std::size_t>(node.roads[a])].shape.pavementWidth * 0.5f;
                    const float rb =
                        city.roads[static_cast<std::size_t>(node.roads[b])].halfWidth() +
                        city.roads[static_cast<std::size_t>(node.roads[b])].shape.pavementWidth * 0.5f;
                    const int q1 = walkNode(c - rightOf(da) * ra);
                    // On the side away from both arms, so the path passes behind the centre
                    // instead of cutting over the road.
                    const int q2 = walkNode(c - unit(da + db) * std::min(ra, rb));
                    const int q3 = walkNode(c + rightOf(db) * rb);
                    walks.addEdge(arms[a][1], q1, city.params.street.pavementWidth);
                    walks.addEdge(q1, q2, city.params.street.pavementWidth);
                    walks.addEdge(q2, q3, city.params.street.pavementWidth);
                    walks.addEdge(q3, arms[b][0], city.params.street.pavementWidth);
                    continue;
                }
                const glm::vec2 w(pb.x - pa.x, pb.z - pa.z);
                // The point where a's pavement line, followed along da, crosses b's; the same
                // solution as for the control point in turn.
                const glm::vec2 corner = glm::vec2(pa.x, pa.z) + da * (cross2(w, db) / den);
                const int id = walkNode(corner);
                walks.addEdge(arms[a][1], id, city.params.street.pavementWidth);
                walks.addEdge(id, arms[b][0], city.params.street.pavementWidth);
            }
            if (!node.signalised) continue;
            // Goes through the arms in the order of the node's roads, not in turning order,
            // because CitySignalLamps::crossingOf looks a crossing up by its arm's number.
            for (std::size_t i = 0; i < arms.size(); ++i) {
                const int id = walks.addCrossing(arms[i][0], arms[i][1], 3.0f, static_cast<int>(n), true);
                net.junctions[n].crossings.push_back(id);
            }
        }
    }

    void stopLinesAndSignals(const packages::SignalTiming& timing) {
        // A generator of its own, derived from the seed, so the signal offsets repeat for the same
        // city and take no draws from another generator.
        CityRandom offsets(city.params.seed ^ 0x5157u);
        for (std::size_t n = 0; n < city.nodes.size(); ++n) {
            if (!city.nodes[n].signalised) continue;
            for (int in : net.junctions[n].incoming) {
                const Lane& l = net.lanes.lane(in);
                const glm::vec3 end = l.points.back();
                const glm::vec3 before = l.points[l.points.size() - 2];
                const glm::vec2 d = unit({end.x - before.x, end.z - before.z});
                // The stop line spans the full width of the lane, from its left edge to its right.
                const glm::vec2 half = rightOf(d) * (l.width * 0.5f);
                net.stopLines.push_back({in,
                                         static_cast<int>(n),
                                         {end.x - half.x, end.y, end.z - half.y},
                                         {end.x + half.x, end.y, end.z + half.y}});
            }
            // Planned once the junction's connectors, crossings and stop lines are all in the
            // network handed over.
            packages::JunctionSignals s = packages::SignalPlanner::plan(net, static_cast<int>(n), timing);
            // A random start within the cycle, so that junctions don't all change at the same
            // moment.
            s.offset = offsets.range(0.0f, s.cycleLength());
            // The index is the size before the push, so this line has to come first.
            net.junctions[n].signals = static_cast<int>(net.signals.size());
            net.signals.push_back(std::move(s));
        }
    }

    void parking() {
        for (const CityLot& lot : city.lots)
            for (const ParkingBay& bay : lot.bays) {
                packages::ParkingSpot spot;
                spot.position = bay.position;
                spot.yaw = yawOf(bay.facing);
                // Searched from the middle of the lot rather than from the bay, so all bays of a
                // lot share one lane and one distance along it.
                const packages::LanePoint lp = net.lanes.nearest(onGround(city, lot.area.centre));
                spot.lane = lp.lane;
                spot.laneDistance = lp.distance;
                net.parking.push_back(spot);
            }
    }
};

} // namespace

StreetNetwork buildStreetNetwork(const CityLayout& city, const packages::SignalTiming& timing) {
    StreetNetwork net;
    // Sized before any lane is made, because roadLanes files lanes under their junction by node
    // index.
    net.junctions.resize(city.nodes.size());
    for (std::size_t n = 0; n < city.nodes.size(); ++n) {
        net.junctions[n].centre = city.nodes[n].position;
        net.junctions[n].deadEnd = city.nodes[n].deadEnd;
    }
    Builder b{city, net, {}};
    b.roadLanes();
    for (std::size_t n = 0; n < city.nodes.size(); ++n)
        if (!city.nodes[n].roads.empty()) b.junctionMovements(static_cast<int>(n));
    b.pavements();
    // Called after the last lane and link are added; the steps below only read the lanes.
    net.lanes.finish();
    b.stopLinesAndSignals(timing);
    b.parking();
    return net;
}

} // namespace content
