#include "content/playarea/LaneRoute.h"

#include <gtest/gtest.h>

namespace {

using glm::vec3;
using packages::Lane;
using packages::LaneGraph;
using packages::LaneKind;

Lane road(vec3 from, vec3 to) {
    Lane l;
    l.points = {from, to};
    return l;
}

Lane connector(vec3 from, vec3 to) {
    Lane l = road(from, to);
    l.kind = LaneKind::Connector;
    return l;
}

// A road north to a junction at the origin, and the three ways on from it: west, north and east (y up,
// facing +z the left hand is -x, as in the game).
struct Crossroads {
    LaneGraph lanes;
    Crossroads() {
        const int in = lanes.add(road({0, 0, -200}, {0, 0, -10}));
        const struct {
            vec3 mouth, end;
        } ways[] = {{{-10, 0, 0}, {-200, 0, 0}}, {{0, 0, 10}, {0, 0, 200}}, {{10, 0, 0}, {200, 0, 0}}};
        for (const auto& w : ways) {
            const int across = lanes.add(connector({0, 0, -10}, w.mouth));
            const int out = lanes.add(road(w.mouth, w.end));
            lanes.connect(in, across);
            lanes.connect(across, out);
        }
        lanes.finish();
    }
};

TEST(LaneRoute, EachJunctionGoesTheWayItsLetterSaysAndGatesKeepOutOfIt) {
    Crossroads c;
    struct Case {
        const char* turns;
        vec3 finishDirection;
    };
    const Case cases[] = {{"L", {-1, 0, 0}}, {"S", {0, 0, 1}}, {"R", {1, 0, 0}}, {"", {0, 0, 1}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.turns);
        content::LaneRouteSpec spec;
        spec.start = {0, 0, -150};
        spec.heading = {0, 0, 1};
        spec.length = 250.0f;
        spec.spacing = 60.0f;
        spec.turns = k.turns;
        const auto gates = content::LaneRoute::trace(c.lanes, spec);
        ASSERT_GE(gates.size(), 4u);
        EXPECT_NEAR(gates.front().point.z, -150.0f, 1.0f);
        EXPECT_NEAR(gates.back().distance, 250.0f, 1.0f);
        EXPECT_NEAR(glm::dot(gates.back().direction, k.finishDirection), 1.0f, 1e-3f);
        for (std::size_t i = 1; i < gates.size(); ++i) {
            EXPECT_GT(gates[i].distance, gates[i - 1].distance);
            EXPECT_LE(gates[i].distance - gates[i - 1].distance, 60.0f + 21.0f)
                << "a gap only where a junction is";
            // Ten metres clear of the junction's mouths on every side.
            EXPECT_GT(glm::length(gates[i].point), 19.0f) << i;
        }
    }
}

TEST(LaneRoute, NoLaneTheWayItHeadsGivesNoRoute) {
    Crossroads c;
    content::LaneRouteSpec spec;
    spec.start = {0, 0, -150};
    spec.heading = {0, 0, -1}; // against the road's one way
    EXPECT_TRUE(content::LaneRoute::trace(c.lanes, spec).empty());
}

} // namespace
