// The generated city: the places the game puts the player, the proving ground, the mission markers,
// the features the district is made of, the walk signals at the lights, and that one seed makes one city
// everywhere.
#include "FixedPlaces.h"

#include "content/city/CityGenerator.h"
#include "content/city/CitySignalLamps.h"
#include "content/city/CityStreets.h"
#include "content/playarea/PlayAreaLayout.h"

#include "engine/core/Debug.h"
#include "engine/nav/NavMeshInput.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using content::CityLayout;
using content::Surface;
using glm::vec2;
using glm::vec3;

// Built on the first call and kept for the whole run, so the tests share one generation. It is
// handed out const: no test can alter the city the next one reads, and pointers into its lists
// stay good.
const CityLayout& city() {
    static const CityLayout c = content::generateCity(content::CityParams::load());
    return c;
}

using citytest::FixedPlace;
using citytest::kFixedPlaces;

// Each place must pass on height, clearance and surface, and then have a way out to a street. The
// expectations on the spot itself let the loop go on to report other places; the asserts further
// down end the test at the first failure.
TEST(CityLayout, EveryFixedPlayerPlaceIsOnTheGroundAndClearOfBuildingsAndProps) {
    constexpr float kBody = 0.4f; // the player's radius
    for (const FixedPlace& p : kFixedPlaces) {
        const Surface s = city().surfaceAt(p.at.x, p.at.z);
        EXPECT_NEAR(city().groundHeight(p.at.x, p.at.z), p.at.y, 0.3f) << p.what;
        // The lookup answers with an index, and a negative one means that nothing lies within
        // kBody of the point. Index 0 is a real building, so the test is for less than zero, not
        // for zero.
        EXPECT_LT(city().buildingAt({p.at.x, p.at.z}, kBody), 0) << p.what;
        EXPECT_LT(city().propAt({p.at.x, p.at.z}, kBody), 0) << p.what;
        EXPECT_TRUE(s != Surface::Water && s != Surface::Hill && s != Surface::Building)
            << p.what << " is on " << content::surfaceName(s);
        // And a way out: no building stands between the place and the nearest street.
        const auto way =
            std::find_if(city().access.begin(), city().access.end(), [&](const content::CityAccess& a) {
                // The access list is matched by position, not by order, with a millimetre allowed
                // for rounding. A place that moves without its access entry moving too is found
                // here as missing.
                return glm::distance(a.from, vec2(p.at.x, p.at.z)) < 1e-3f;
            });
        // Must stay an assert: way is dereferenced straight afterwards, and the end iterator may
        // not be.
        ASSERT_NE(way, city().access.end()) << p.what;
        EXPECT_EQ(city().surfaceAt(way->to.x, way->to.y), Surface::Road) << p.what;
        // The step is a fiftieth of the way, so the gap between samples grows with its length. On
        // a way of 40 m the samples are 0.8 m apart, just the width of a body of radius 0.4.
        for (float f = 0.0f; f <= 1.0f; f += 0.02f) {
            const vec2 q = way->from + (way->to - way->from) * f;
            ASSERT_LT(city().buildingAt(q, kBody), 0) << p.what << " is shut in at " << q.x << "," << q.y;
        }
    }
}

TEST(CityLayout, TheProvingGroundAndTheAvenueAcrossItAreFlatAtMinusHundredAndEmpty) {
    // The same corners bound the sampling loops below, so the rectangle and the loops have to be
    // changed together.
    const content::CityRect ground = content::CityRect::aligned({-25.0f, -65.0f}, {45.0f, 85.0f});
    // The radius goes in as a margin, so a prop centred outside the ground but reaching over its
    // edge counts as standing on it.
    for (const content::CityProp& p : city().props)
        ASSERT_FALSE(ground.contains({p.position.x, p.position.z}, p.radius))
            << "prop " << static_cast<int>(p.kind) << " at " << p.position.x << "," << p.position.z;
    for (const content::CityBuilding& b : city().buildings)
        for (const content::BuildingPart& part : b.parts)
            ASSERT_FALSE(content::rectsOverlap(part.footprint, ground));
    for (float x = -25.0f; x <= 45.0f; x += 1.0f)
        for (float z = -65.0f; z <= 85.0f; z += 1.0f) {
            // Exact on purpose: -100 has an exact float value, so even a trace of a slope blending
            // in from next door fails here.
            ASSERT_EQ(city().groundHeight(x, z), -100.0f) << x << "," << z;
            const Surface s = city().surfaceAt(x, z);
            ASSERT_TRUE(s == Surface::Plaza || s == Surface::Road)
                << x << "," << z << ": " << content::surfaceName(s);
        }
    const auto net = content::buildStreetNetwork(city());
    int onRoadLanes = 0, samples = 0;
    // The avenue is followed well past the ground's own ends at z -65 and 85, so its approaches
    // have to be level too.
    for (float z = -160.0f; z <= 160.0f; z += 2.0f) {
        ASSERT_EQ(city().surfaceAt(20.0f, z), Surface::Road) << z;
        ASSERT_EQ(city().groundHeight(20.0f, z), -100.0f) << z;
        // Both ways along the avenue, its lanes run straight and level.
        for (float x : {17.0f, 23.0f}) {
            // Lanes are looked up 3 m either side of the avenue's middle at x 20, one for each
            // direction of travel.
            const packages::LanePoint p = net.lanes.nearest({x, -100.0f, z});
            ASSERT_TRUE(p.valid());
            ASSERT_LT(p.offset, 2.0f) << x << "," << z;
            ASSERT_NEAR(p.point.y, -100.0f, 1e-4f);
            ++samples;
            // Lanes within a junction may turn, so only their height and nearness are checked, not
            // their direction.
            if (net.lanes.lane(p.lane).kind != packages::LaneKind::Road) continue; // inside a junction
            ++onRoadLanes;
            // The absolute value accepts both directions of travel; only a lane leaning away from
            // the z axis fails.
            ASSERT_NEAR(std::abs(p.direction.z), 1.0f, 1e-3f) << x << "," << z;
        }
    }
    // Keeps the skip above from hollowing out the test. There are 161 steps of two samples, 322 in
    // all, and 322 * 3 / 4 is 241 in whole numbers, so at least 242 must lie on road lanes.
    EXPECT_GT(onRoadLanes, samples * 3 / 4);
}

TEST(CityLayout, EveryMissionMarkerStandsOnAPavementAtGroundHeight) {
    const content::PlayAreaLayout layout = content::PlayAreaLayout::load();
    for (std::size_t i = 0; i < layout.missionPosition.size(); ++i) {
        const vec3 m = layout.missionPosition[i];
        const Surface s = city().surfaceAt(m.x, m.z);
        EXPECT_TRUE(city().walkable(s)) << "marker " << i + 1 << " is on " << content::surfaceName(s);
        EXPECT_NEAR(m.y, city().groundHeight(m.x, m.z), 0.05f) << "marker " << i + 1;
        EXPECT_LT(city().propAt({m.x, m.z}, 0.5f), 0) << "marker " << i + 1;
    }
    for (const content::SpawnPose& p : layout.randomPlayerPositions) {
        // Spawn heights must equal the ground exactly, while the markers above are allowed 5 cm. A
        // change to the terrain under a spawn point therefore needs its stored height changed as
        // well.
        EXPECT_EQ(city().groundHeight(p.position.x, p.position.z), p.position.y);
        EXPECT_LT(city().buildingAt({p.position.x, p.position.z}, 0.5f), 0);
    }
}

TEST(CityLayout, TheDistrictHasEveryKindOfPlaceItIsMadeOf) {
    const CityLayout& c = city();
    // Takes any of the layout's lists, whatever its element type. The result is signed, so it
    // compares cleanly with the plain int limits below.
    const auto count = [](const auto& list, auto pred) {
        return std::count_if(list.begin(), list.end(), pred);
    };
    using content::CityRoadKind;
    EXPECT_GE(count(c.roads, [](const auto& r) { return r.kind == CityRoadKind::Diagonal; }), 2);
    EXPECT_GE(count(c.roads, [](const auto& r) { return r.kind == CityRoadKind::Ramp; }), 2);
    EXPECT_GE(count(c.nodes, [](const auto& n) { return n.deadEnd && n.turnRadius >= 8.0f; }), 3);
    // Roads of other kinds pass at once; the two lanes each way are asked of avenues only.
    EXPECT_TRUE(std::all_of(c.roads.begin(), c.roads.end(), [](const auto& r) {
        return r.kind != CityRoadKind::Avenue || r.shape.lanesEachWay >= 2;
    }));
    EXPECT_GE(count(c.nodes, [](const auto& n) { return n.signalised; }), 20);
    // An assert because parks[0] is read in the tree count that follows.
    ASSERT_EQ(c.parks.size(), 1u);
    EXPECT_GE(count(c.props,
                    [&](const auto& p) {
                        return p.kind == content::PropKind::Tree &&
                               c.parks[0].area.contains({p.position.x, p.position.z});
                    }),
              20);
    EXPECT_GE(count(c.lots,
                    [](const auto& l) { return l.kind == content::LotKind::CarPark && l.bays.size() >= 20; }),
              2);
    EXPECT_GE(count(c.lots, [](const auto& l) { return l.kind == content::LotKind::Open; }), 1);
    // Walks the enum's values from 0 up to Warehouse. A kind added after Warehouse is not counted
    // until this bound is moved, and the prop loop below depends on PedestrianSignal in the same
    // way.
    for (int k = 0; k <= static_cast<int>(content::BuildingKind::Warehouse); ++k)
        EXPECT_GE(count(c.buildings, [&](const auto& b) { return static_cast<int>(b.kind) == k; }), 5)
            << "kind " << k;
    EXPECT_GE(count(c.buildings, [](const auto& b) { return b.parts.size() >= 3; }), 5)
        << "towers with setbacks";
    EXPECT_GE(count(c.buildings, [](const auto& b) { return b.parts.size() == 2; }), 5) << "L-shapes";
    for (int k = 0; k <= static_cast<int>(content::PropKind::PedestrianSignal); ++k)
        EXPECT_GE(count(c.props, [&](const auto& p) { return static_cast<int>(p.kind) == k; }), 1)
            << "prop " << k;
    for (auto kind : {content::WallKind::Quay, content::WallKind::Retaining, content::WallKind::Ramp,
                      content::WallKind::Terrace, content::WallKind::Hill})
        EXPECT_GE(count(c.walls, [&](const auto& w) { return w.kind == kind; }), 1) << static_cast<int>(kind);
    // The quarter stands about nine metres up; the south climbs.
    EXPECT_NEAR(c.groundHeight(330.0f, 250.0f) - c.groundHeight(100.0f, 250.0f), 9.0f, 0.5f);
    // The proving ground lies at -100, so this asks for a climb of more than 3 m by this point in
    // the south.
    EXPECT_GT(c.terrain.height(100.0f, -380.0f), -97.0f);
    // Water along the west, hills beyond the other edges: nothing drops away into nothing.
    EXPECT_EQ(c.surfaceAt(-290.0f, 0.0f), Surface::Water);
    // One point beyond each edge. The western one lies 25 m past the water checked above, so there
    // is rising ground on the far side of it.
    for (const vec2 p : {vec2(0.0f, 328.0f), vec2(398.0f, 0.0f), vec2(0.0f, -418.0f), vec2(-315.0f, 0.0f)}) {
        EXPECT_EQ(c.surfaceAt(p.x, p.y), Surface::Hill);
        // The rise is measured against the level height at the same point, not a fixed number,
        // since the district's own level differs from place to place.
        EXPECT_GT(c.terrain.height(p.x, p.y), c.terrain.levelHeight(p.x, p.y) + 2.9f);
    }
}

TEST(CityLayout, PeopleWanderOnlyWhereTheNavigationAreaIsTheWalkableOne) {
    struct Case {
        Surface surface;
        int area;
    };
    const Case cases[] = {
        {Surface::Pavement, engine::NavArea::Walkable}, {Surface::Plaza, engine::NavArea::Walkable},
        {Surface::Path, engine::NavArea::Walkable},     {Surface::Road, CityLayout::kRoadArea},
        {Surface::Lot, CityLayout::kLotArea},           {Surface::Park, CityLayout::kGrassArea},
        {Surface::Yard, CityLayout::kGrassArea},        {Surface::Building, engine::NavArea::NotWalkable},
        {Surface::Water, engine::NavArea::NotWalkable}, {Surface::Hill, engine::NavArea::NotWalkable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CityLayout::navArea(c.surface), c.area) << content::surfaceName(c.surface);
        // Ties the two answers together in both directions: a surface that is walkable without the
        // Walkable area, or has the area without being walkable, fails even if the table above was
        // edited to match.
        EXPECT_EQ(CityLayout::navArea(c.surface) == engine::NavArea::Walkable, city().walkable(c.surface));
    }
}

TEST(CityLayout, BuildingsStandBehindThePavementsAndClearOfEachOther) {
    const CityLayout& c = city();
    for (std::size_t i = 0; i < c.buildings.size(); ++i)
        for (const content::BuildingPart& part : c.buildings[i].parts) {
            // A part that starts above the ground stands on no pavement, so only parts that reach
            // the ground are compared, here and in the inner loop.
            if (part.bottom > 0.0f) continue;
            for (std::size_t r = 0; r < c.roads.size(); ++r) {
                const auto& road = c.roads[r];
                // The distance runs from the road's centre line to the nearest point of the
                // footprint. With an outer half width of 10 m, a wall 9.9 m from the line fails.
                ASSERT_GE(content::segmentRectDistance(c.nodeXZ(road.a), c.nodeXZ(road.b), part.footprint),
                          road.outerHalfWidth())
                    << "building " << i << " on road " << r;
            }
            // Starting at i + 1 checks each pair once and leaves out a building against itself,
            // whose own parts may meet.
            for (std::size_t k = i + 1; k < c.buildings.size(); ++k)
                for (const content::BuildingPart& other : c.buildings[k].parts) {
                    if (other.bottom > 0.0f) continue;
                    ASSERT_FALSE(content::rectsOverlap(part.footprint, other.footprint))
                        << "buildings " << i << " and " << k;
                }
        }
}

TEST(CityLayout, EveryCrossingAtTheLightsHasAWalkSignalAtEachEndFacingAcrossIt) {
    const CityLayout& c = city();
    const auto net = content::buildStreetNetwork(c);
    const auto& crossings = net.walks.crossings();
    // Runs parallel to crossings: heads[i] holds the signals of crossing i. The pointers lead into
    // the shared city's props, which outlive the test.
    std::vector<std::vector<const content::CityProp*>> heads(crossings.size());
    for (const content::CityProp& p : c.props) {
        if (p.kind != content::PropKind::TrafficLight && p.kind != content::PropKind::PedestrianSignal)
            continue;
        const int crossing = content::CitySignalLamps::crossingOf(net, p.junction, p.arm);
        // A negative answer means no crossing was found for that junction and arm. It must stop
        // here, because the cast on the next line would turn it into a huge index.
        ASSERT_GE(crossing, 0) << "signal at " << p.position.x << "," << p.position.z;
        heads[static_cast<std::size_t>(crossing)].push_back(&p);
    }
    int signalised = 0;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        const packages::Crossing& x = crossings[i];
        if (!x.signalised) {
            EXPECT_TRUE(heads[i].empty()) << "zebra " << i;
            continue;
        }
        ++signalised;
        ASSERT_EQ(heads[i].size(), 2u) << "crossing " << i;
        const vec2 from(x.from.x, x.from.z), to(x.to.x, x.to.z);
        const vec2 across = glm::normalize(to - from);
        int atFrom = 0;
        for (const content::CityProp* p : heads[i]) {
            const vec2 at(p->position.x, p->position.z);
            const bool nearFrom = glm::distance(at, from) < glm::distance(at, to);
            // Adds one for a head at the from end. With exactly two heads, a sum of 1 puts one at
            // each end, while 0 or 2 means both share an end.
            atFrom += nearFrom;
            EXPECT_LT(glm::distance(at, nearFrom ? from : to), 4.5f) << "crossing " << i;
            // The head faces the far end: a pole's own front, a traffic light's side (its +x).
            const vec2 f = glm::normalize(p->facing);
            // The traffic light's facing is given a quarter turn to get its side: a facing of (0,
            // 1) gives (1, 0).
            const vec2 head = p->kind == content::PropKind::PedestrianSignal ? f : vec2(f.y, -f.x);
            // A dot product of 0.99 allows about 8 degrees of error. The wanted direction is
            // reversed for the head at the far end, so the two look towards each other.
            EXPECT_GT(glm::dot(head, nearFrom ? across : -across), 0.99f) << "crossing " << i;
            // On the kerb, beside the walk, not in it or in the road.
            EXPECT_NE(c.surfaceAt(at.x, at.y), Surface::Road) << "crossing " << i;
            // Measures sideways from the crossing's centre line, using across turned by a quarter.
            // The whole pole must be clear of the middle 1.5 m: one of radius 0.1 needs its centre
            // more than 1.6 m out.
            EXPECT_GT(std::abs(glm::dot(at - from, vec2(-across.y, across.x))), 1.5f + p->radius)
                << "crossing " << i;
        }
        EXPECT_EQ(atFrom, 1) << "crossing " << i;
    }
    // Without a floor on the count, a city with no lights at all would pass every check above.
    EXPECT_GT(signalised, 60);
}

TEST(CityLayout, OneSeedMakesOneCity) {
    const content::CityParams params = content::CityParams::load();
    const std::uint64_t once = content::generateCity(params).hash();
    EXPECT_EQ(once, content::generateCity(params).hash());
    // The shared city may have been built long before, with other tests run in between, so this
    // also shows that generation does not depend on what ran earlier.
    EXPECT_EQ(once, city().hash());
    // The city of the shipped city.json. When the layout is changed on purpose, put the new value here;
    // a machine that makes a different city from the same seed fails this.
    EXPECT_EQ(once, 0xba0e22ab8ef36d39ull) << std::hex << once;
    content::CityParams other = params;
    // Only the seed differs, so a changed hash shows that the seed really reaches the layout.
    other.seed += 1;
    EXPECT_NE(content::generateCity(other).hash(), once);
}

TEST(CityParams, ABadCityFileNamesFileAndFieldAndTheDefaultsStand) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Covers broken syntax, a missing field, a number out of range, a pair in the wrong order (90
    // before 50), a wrong type, a short list and a negative seed. Each message must name the
    // field, down to the list index.
    const Case cases[] = {
        {"{", "city.json: not valid JSON"},
        {R"({"extent": {"min": [0, 0], "max": [500, 500]}})", "city.json: seed: missing"},
        {R"({"seed": 1, "street": {"lanesEachWay": 9}})", "city.json: street.lanesEachWay: expected 1 to 3"},
        {R"({"seed": 1, "blockSpacing": [90, 50]})", "city.json: blockSpacing: expected [min, max]"},
        {R"({"seed": 1, "slope": {"grade": "steep"}})",
         "city.json: slope.grade: expected a number, found a string"},
        {R"({"seed": 1, "keepClear": [[1, 2]]})", "city.json: keepClear[0]: expected [x, y, z]"},
        {R"({"seed": -4})", "city.json: seed: expected a whole number from 0"},
    };
    // Echo is shared state, so it is switched back on after the loop for the tests that follow.
    engine::Debug::setEcho(false);
    const content::CityParams defaults;
    for (const Case& c : cases) {
        // Without this, a message left by an earlier case could satisfy the checks of this one.
        engine::Debug::clear();
        const content::CityParams p = content::CityParams::loadText("city.json", c.text);
        EXPECT_TRUE(engine::Debug::contains(c.error)) << c.text;
        EXPECT_TRUE(engine::Debug::contains("the city is built from its defaults")) << c.text;
        // Several cases carry a valid seed beside the bad field. The comparisons expect the
        // defaults throughout, so one bad field discards the whole file rather than just itself.
        EXPECT_EQ(p.seed, defaults.seed);
        EXPECT_EQ(p.street.lanesEachWay, defaults.street.lanesEachWay);
        EXPECT_EQ(p.blockSpacing, defaults.blockSpacing);
        EXPECT_EQ(p.keepClear.size(), defaults.keepClear.size());
    }
    engine::Debug::setEcho(true);
    // The shipped file reads without a word.
    engine::Debug::clear();
    const content::CityParams shipped = content::CityParams::load();
    // Looks for the bare file name, which starts each of the errors above, so a complaint about
    // any field would be caught.
    EXPECT_FALSE(engine::Debug::contains("city.json"));
    // Shows that the file's contents were really read; the lack of a message alone would not prove
    // that.
    EXPECT_EQ(shipped.keepClear.size(), 6u);
}

} // namespace
