/*
 * These tests drive the navigation mesh and its crowd agents through a real engine, stepping
 * frames by hand and checking positions, paths, cache reports and log lines. Each test gets its
 * own fixture with a fresh engine and an empty cache folder, builds a mesh from one small floor
 * with a wall, and then queries the mesh or spawns agents on it. Agents act only as frames are
 * run, so tests set a destination first, step frames, and then read results. The cache tests edit
 * the saved file's bytes between builds and expect a rebuild. Offsets and a layout helper mirror
 * the file format and Detour's tile arrays, so they must change together with that format.
 */
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavHash.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/geometric.hpp>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using engine::Debug;
using engine::Engine;
using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshInput;

namespace {

// Simulated seconds per frame, independent of how long a frame really takes; 60 frames make one
// second for the agents.
constexpr float kFrame = 1.0f / 60.0f;
// An area id, not a mask. Queries take a bit per area, so the road's mask is 1 << 3 = 8.
constexpr int kRoad = 3;

// A 20 × 20 m floor with a wall 12 m long across its middle (x = 0, z in [-6, 6]) and a road strip
// along its east side (x in [4, 10]).
NavMeshInput floorWithWall(bool withRoad = false) {
    // Sizes are full extents about a centre: the floor reaches x and z = ±10, and the wall,
    // centred at y = 1 with height 2, stands on it and covers x in [-0.5, 0.5]. Many expected
    // numbers in the tests derive from these figures.
    NavMeshInput in;
    in.addQuad({0, 0, 0}, {20, 20});
    in.addBox({0, 1, 0}, {1, 2, 12});
    if (withRoad) in.addQuad({7, 0, 0}, {6, 20}, kRoad);
    // Keeps the floor split into more than one tile, which the first build test asserts.
    in.settings.tileSize = 32;
    return in;
}

// Leaves height out, because the mesh surface may lie a little off the floor's y = 0; tests that
// care about height check y separately with their own tolerance.
float horizontalDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// GoogleTest constructs a new fixture for every test, so no agent or engine carries over. The
// engine member exists before SetUp runs and outlives TearDown, which lets both use the current
// mesh.
class NavTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests running in parallel processes out of each
        // other's folders. Leftovers are deleted too, since a stale file would turn an expected
        // first build into a cache hit.
        dir_ = fs::temp_directory_path() /
               ("downtown-nav-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        nav().setCacheFolder(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    NavMesh& nav() { return NavMesh::current(); }

    // The position is set before the component is added, because an agent looks for its place on
    // the mesh as it is added: tests check isOnNavMesh straight after this call, without a frame
    // between. The returned pointer belongs to the object, not to the caller.
    NavMeshAgent* spawnAgent(const std::string& name, glm::vec3 at) {
        GameObject* go = GameObject::create(name);
        go->transform().setPosition(at);
        return go->addComponent<NavMeshAgent>();
    }

    // Frames until `done` holds; false if it never does within `maxFrames`.
    bool runUntil(const std::function<bool()>& done, int maxFrames, std::chrono::milliseconds pause = {}) {
        // The condition is tested after each frame, never before the first, so at least one frame
        // runs when maxFrames is positive. Passing a condition that stays false runs exactly
        // maxFrames frames; callers use this to let a fixed time go by.
        for (int i = 0; i < maxFrames; ++i) {
            // Worker threads need real time, while frames advance only simulated time. With a 5 ms
            // pause, 3000 frames give them at least 15 seconds.
            if (pause.count() > 0) std::this_thread::sleep_for(pause);
            engine.frame(kFrame);
            if (done()) return true;
        }
        return false;
    }

    // A missing folder counts as no files; the existence check is needed because
    // directory_iterator throws on a path that is not there. Directories are listed too, and the
    // order is unspecified, so callers take front() only after checking that there is one entry.
    std::vector<fs::path> cacheFiles() const {
        std::vector<fs::path> out;
        if (fs::exists(dir_))
            for (auto& e : fs::directory_iterator(dir_))
                out.push_back(e.path());
        return out;
    }

    // Declared before the path, so it is built first and destroyed last.
    Engine engine;
    fs::path dir_;
};

TEST_F(NavTest, BuildsATiledMeshWhoseTriangulationCoversTheFloor) {
    const auto& report = nav().build(floorWithWall());
    ASSERT_TRUE(report.built);
    EXPECT_TRUE(nav().isBuilt());
    EXPECT_FALSE(report.cacheHit);
    EXPECT_GT(report.tiles, 1);

    const auto tri = nav().triangulation();
    ASSERT_FALSE(tri.indices.empty());
    // Three indices per triangle and one area per triangle; the corner lookup below relies on
    // this.
    ASSERT_EQ(tri.indices.size(), tri.areas.size() * 3);
    auto corner = [&](std::size_t t, int k) {
        return tri.vertices[static_cast<std::size_t>(tri.indices[t * 3 + static_cast<std::size_t>(k)])];
    };
    // Tests the point in the ground plane against each triangle. The three cross products share a
    // sign when the point is inside; both signs are accepted so winding does not matter, and zero
    // counts as inside so points on a shared edge are not lost.
    auto covered = [&](float x, float z) {
        for (std::size_t t = 0; t < tri.areas.size(); ++t) {
            const glm::vec3 a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
            auto side = [&](glm::vec3 p, glm::vec3 q) {
                return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x);
            };
            const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
        }
        return false;
    };
    float area = 0;
    for (std::size_t t = 0; t < tri.areas.size(); ++t) {
        const glm::vec3 a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
        // Half the length of the cross product of two edges is the triangle's area, whichever way
        // it winds.
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
        EXPECT_EQ(tri.areas[t], engine::NavArea::Walkable);
        const glm::vec3 centre = (a + b + c) / 3.0f;
        EXPECT_NEAR(centre.y, 0.0f, 0.3f);
        EXPECT_LT(std::max(std::abs(centre.x), std::abs(centre.z)), 10.0f);
        // The centre must not fall in the wall's footprint. This alone would let a large triangle
        // span the wall, which is why points along the wall are probed as well.
        EXPECT_FALSE(std::abs(centre.x) < 0.5f && std::abs(centre.z) < 6.0f) << centre.x << ", " << centre.z;
    }
    // Every point of the floor a little more than an agent radius away from its edges and the wall is
    // covered; the wall is not.
    for (float z = -8.5f; z <= 8.5f; z += 0.5f) {
        // Steps of 0.5 are exact in binary floating point, so the loop does reach 8.5 and visits
        // 35 values on each axis.
        for (float x = -8.5f; x <= 8.5f; x += 0.5f) {
            // The skipped band is wider than the wall: beside it, columns up to |x| = 1.5 are left
            // out and |x| = 2.0 is the first one checked. This leaves room for the border the mesh
            // keeps from obstacles.
            const bool nearWall = std::abs(x) < 1.6f && std::abs(z) < 7.1f;
            if (!nearWall) {
                EXPECT_TRUE(covered(x, z)) << x << ", " << z;
            }
        }
    }
    for (float z = -5.5f; z <= 5.5f; z += 0.5f)
        EXPECT_FALSE(covered(0, z)) << z;
    // The lower bound is the 17 by 17 square probed above less the skipped 3.2 by 14.2 band: 289 -
    // 45.44 = 243.56. The upper bound is the whole floor less the wall's own 1 by 12 footprint:
    // 400 - 12 = 388. Overlapping triangles or missing borders would push the sum up.
    EXPECT_GT(area, 17.0f * 17.0f - 3.2f * 14.2f);
    EXPECT_LT(area, 20.0f * 20.0f - 12.0f);
}

TEST_F(NavTest, SamplePositionFindsTheNearestPointWithinRangeOnly) {
    ASSERT_TRUE(nav().build(floorWithWall(true)).built);
    const int walkableOnly = 1 << engine::NavArea::Walkable;
    // The expected point and area are compared only when a hit is expected; cases that must miss
    // leave them at their defaults. A mask of -1 has all bits set and so admits every area.
    struct Case {
        const char* what;
        glm::vec3 point;
        float maxDistance;
        int mask;
        bool found;
        glm::vec3 expected;
        int area;
    };
    // Distances decide the misses: a point 5 m up is beyond a range of 1 but within 6, and x = 14
    // is 4 m past the floor's edge with a range of 2. On the road, x = 8 lies 4 m inside the
    // strip's west edge, so a walkable-only search of 1 m finds nothing, while x = 3 is already
    // off the strip.
    const Case cases[] = {
        {"on the floor", {-3, 0.2f, 3}, 1.0f, -1, true, {-3, 0, 3}, engine::NavArea::Walkable},
        {"above the floor, out of reach", {-3, 5, 3}, 1.0f, -1, false, {}, 0},
        {"above the floor, within reach", {-3, 5, 3}, 6.0f, -1, true, {-3, 0, 3}, engine::NavArea::Walkable},
        {"inside the wall", {0, 0, 0}, 0.3f, -1, false, {}, 0},
        {"off the edge of the floor", {14, 0, 0}, 2.0f, -1, false, {}, 0},
        {"on the road, any area", {8, 0, 2}, 1.0f, -1, true, {8, 0, 2}, kRoad},
        {"on the road, road only", {8, 0, 2}, 1.0f, 1 << kRoad, true, {8, 0, 2}, kRoad},
        {"on the road, walkable only", {8, 0, 2}, 1.0f, walkableOnly, false, {}, 0},
        {"near the road, walkable only",
         {3, 0, 2},
         1.0f,
         walkableOnly,
         true,
         {3, 0, 2},
         engine::NavArea::Walkable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = nav().samplePosition(c.point, c.maxDistance, c.mask);
        ASSERT_EQ(hit.has_value(), c.found);
        if (!hit) continue;
        EXPECT_LT(horizontalDistance(hit->position, c.expected), 0.35f);
        EXPECT_NEAR(hit->position.y, 0.0f, 0.3f);
        // The reported distance is the full 3D one, so the height above the floor counts towards
        // the range.
        EXPECT_NEAR(hit->distance, glm::distance(hit->position, c.point), 1e-4f);
        EXPECT_LE(hit->distance, c.maxDistance);
        EXPECT_EQ(hit->area, c.area);
    }
    // From inside the wall the nearest floor is on one side or the other, past the agent's border.
    const auto beside = nav().samplePosition({0, 0, 0}, 1.6f);
    ASSERT_TRUE(beside.has_value());
    EXPECT_NEAR(std::abs(beside->position.x), 1.2f, 0.3f);
    EXPECT_NEAR(beside->position.z, 0.0f, 0.3f);
}

TEST_F(NavTest, PathsGoRoundTheWallAndRaysStopAtIt) {
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    const auto path = nav().calculatePath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(path.status, engine::NavMeshPathStatus::Complete);
    // Two corners would be a straight line; going round the wall takes at least one bend between
    // start and end.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(horizontalDistance(path.corners.front(), {-5, 0, 0}), 0.1f);
    EXPECT_LT(horizontalDistance(path.corners.back(), {5, 0, 0}), 0.1f);
    bool roundTheEnd = false;
    // The wall ends at z = ±6, so a corner beyond that shows the path passes an end. Either end
    // will do, as both ways are equally long from here.
    for (auto& c : path.corners)
        roundTheEnd |= std::abs(c.z) > 6.0f;
    EXPECT_TRUE(roundTheEnd);

    // The ray stops at the mesh's border beside the wall, not at the wall's face at x = -0.5.
    // Starting at x = -5 and stopping near -1.1 gives the distance of about 3.9. At z = 8 the line
    // passes the wall's end and nothing is hit.
    const auto blocked = nav().raycast({-5, 0, 0}, {5, 0, 0});
    ASSERT_TRUE(blocked.has_value());
    EXPECT_NEAR(blocked->position.x, -1.1f, 0.35f);
    EXPECT_NEAR(blocked->distance, 3.9f, 0.35f);
    EXPECT_FALSE(nav().raycast({-5, 0, 8}, {5, 0, 8}).has_value());

    EXPECT_EQ(nav().calculatePath({-5, 0, 0}, {40, 0, 0}).status, engine::NavMeshPathStatus::Invalid);
}

TEST_F(NavTest, ASecondBuildOfTheSameInputLoadsTheCache) {
    const auto first = nav().build(floorWithWall());
    ASSERT_TRUE(first.built);
    EXPECT_FALSE(first.cacheHit);
    ASSERT_EQ(cacheFiles().size(), 1u);
    const auto firstTriangles = nav().triangulation().areas.size();

    // Remembers how long the log is, so the search below looks at what this build wrote and not at
    // earlier output.
    const std::size_t mark = Debug::lines().size();
    const auto second = nav().build(floorWithWall());
    ASSERT_TRUE(second.built);
    EXPECT_TRUE(second.cacheHit);
    EXPECT_EQ(second.key, first.key);
    EXPECT_EQ(second.tiles, first.tiles);
    EXPECT_EQ(nav().triangulation().areas.size(), firstTriangles);
    EXPECT_TRUE(Debug::contains("cache hit", mark));

    // Other settings are another mesh.
    auto wider = floorWithWall();
    wider.settings.agentRadius = 1.0f;
    const auto third = nav().build(wider);
    EXPECT_FALSE(third.cacheHit);
    EXPECT_NE(third.key, first.key);
    // The changed radius gives another key and so another file; the first mesh's file stays beside
    // it.
    EXPECT_EQ(cacheFiles().size(), 2u);
}

TEST_F(NavTest, ADamagedCacheFileIsReportedAndRebuilt) {
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    // The four cases differ in what is left to check: the flip keeps the length and always changes
    // the byte, as XOR with a nonzero value must; the cut keeps the header but loses the end; the
    // empty file has nothing to read; the replaced header is eight characters for the eight-byte
    // magic, so nothing shifts.
    const Damage damages[] = {
        {"a flipped byte", [](std::string& b) { b[b.size() / 2] ^= 0x5a; }},
        {"cut short", [](std::string& b) { b.resize(b.size() / 3); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"another file's header", [](std::string& b) { b.replace(0, 8, "NOTAMESH"); }},
    };
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    ASSERT_EQ(cacheFiles().size(), 1u);
    const fs::path file = cacheFiles().front();
    const auto triangles = nav().triangulation().areas.size();
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        std::string bytes;
        {
            // The inner scope closes the input stream before the same file is opened for writing.
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        d.apply(bytes);
        // The stream is a temporary, destroyed at the end of the statement, so the bytes are
        // flushed and the file closed before the next build reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));

        const std::size_t mark = Debug::lines().size();
        const auto rebuilt = nav().build(floorWithWall());
        ASSERT_TRUE(rebuilt.built);
        EXPECT_FALSE(rebuilt.cacheHit);
        EXPECT_TRUE(Debug::contains("rebuilding", mark));
        EXPECT_EQ(nav().triangulation().areas.size(), triangles);
        // The rebuild wrote a good file again.
        EXPECT_TRUE(nav().build(floorWithWall()).cacheHit);
        EXPECT_EQ(cacheFiles().size(), 1u);
    }
}

TEST_F(NavTest, AnAsynchronousBuildIsInstalledByTheFrameAndAgentsJoinIt) {
    // Spawned while there is no mesh, so the agent has to wait and be picked up when one is
    // installed.
    NavMeshAgent* agent = spawnAgent("Walker", {-5, 0, 5});
    EXPECT_FALSE(agent->isOnNavMesh());
    nav().buildAsync(floorWithWall());
    // Still true here however quick the workers are, because a finished mesh is installed by a
    // frame and none has run yet.
    EXPECT_TRUE(nav().isBuilding());
    // Frames go on while the workers build; a generous wait, as a slow machine may need it.
    ASSERT_TRUE(runUntil([&] { return nav().isBuilt(); }, 3000, std::chrono::milliseconds(5)));
    EXPECT_FALSE(nav().isBuilding());
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(nav().crowdAgentCount(), 1);
}

TEST_F(NavTest, AgentsReachTheirDestinationsRoundTheWall) {
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    struct Trip {
        glm::vec3 from, to;
    };
    // The first two trips cross the wall in opposite directions and must detour. The third starts
    // at z = -8, beyond the wall's end, but its straight line meets the wall at the origin.
    const Trip trips[] = {{{-5, 0, 0}, {5, 0, 0}}, {{5, 0, 1}, {-5, 0, 1}}, {{-3, 0, -8}, {3, 0, 8}}};
    std::vector<NavMeshAgent*> agents;
    for (const auto& t : trips) {
        NavMeshAgent* a = spawnAgent("Walker " + std::to_string(agents.size()), t.from);
        a->setStoppingDistance(0.3f);
        ASSERT_TRUE(a->isOnNavMesh());
        ASSERT_TRUE(a->setDestination(t.to));
        // Setting a destination only requests a path; the frame below delivers it.
        EXPECT_TRUE(a->pathPending());
        agents.push_back(a);
    }
    EXPECT_EQ(nav().crowdAgentCount(), 3);
    engine.frame(kFrame);
    for (auto* a : agents) {
        EXPECT_FALSE(a->pathPending());
        EXPECT_TRUE(a->hasPath());
        EXPECT_GT(a->remainingDistance(), 10.0f); // round the wall, not through it
    }
    // One sticky flag per agent, set by the condition below as it is evaluated after each frame,
    // because an agent back at its destination no longer shows which way it came.
    std::vector<bool> wentRound(agents.size(), false);
    const bool allThere = runUntil(
        [&] {
            // The loop has no early exit on purpose of the flags: each agent's position must be
            // looked at every frame, even when another agent is known to be still on its way. The
            // pending check comes before the distance, so an agent without its path yet does not
            // count as arrived.
            bool all = true;
            for (std::size_t i = 0; i < agents.size(); ++i) {
                wentRound[i] = wentRound[i] || std::abs(agents[i]->transform().position().z) > 6.0f;
                all = all && !agents[i]->pathPending() &&
                      agents[i]->remainingDistance() <= agents[i]->stoppingDistance();
            }
            return all;
        },
        60 * 30);
    ASSERT_TRUE(allThere);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 p = agents[i]->transform().position();
        EXPECT_LT(horizontalDistance(p, trips[i].to), 0.6f);
        EXPECT_NEAR(p.y, 0.0f, 0.3f);
        // Exact equality holds because the agent writes its simulated position to the transform
        // unchanged.
        EXPECT_EQ(p, agents[i]->nextPosition());
    }
    // Only the first two trips are checked. The third starts at |z| = 8, so its flag is set from
    // the start and would prove nothing.
    EXPECT_TRUE(wentRound[0]);
    EXPECT_TRUE(wentRound[1]);
    // Arrived agents come to rest.
    runUntil([] { return false; }, 60);
    for (auto* a : agents)
        EXPECT_LT(glm::length(a->velocity()), 0.1f);
}

TEST_F(NavTest, AnAgentTurnsToFaceWhereItGoes) {
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    NavMeshAgent* a = spawnAgent("Walker", {-8, 0, 8});
    a->setAngularSpeed(720);
    ASSERT_TRUE(a->setDestination({8, 0, 8}));
    runUntil([] { return false; }, 60);
    // Its way is due east along z = 8, clear of the wall. A forward x above 0.95 means it faces
    // within about 18 degrees of east after one second.
    EXPECT_GT(a->transform().forward().x, 0.95f);

    NavMeshAgent* still = spawnAgent("Still", {-8, 0, -8});
    still->setUpdateRotation(false);
    ASSERT_TRUE(still->setDestination({8, 0, -8}));
    runUntil([] { return false; }, 60);
    // Still facing +z, as an object does when created, although it has moved more than a metre
    // east from x = -8.
    EXPECT_GT(still->transform().forward().z, 0.999f);
    EXPECT_GT(still->transform().position().x, -7.0f);
}

TEST_F(NavTest, ADisabledAgentLeavesTheCrowdAndComesBackWhereItsObjectStands) {
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    NavMeshAgent* a = spawnAgent("Walker", {-5, 0, 0});
    // A second agent that stays in the crowd, so the counts show that only the disabled one left.
    NavMeshAgent* other = spawnAgent("Other", {5, 0, 0});
    ASSERT_TRUE(a->setDestination({-5, 0, 8}));
    EXPECT_EQ(nav().crowdAgentCount(), 2);

    a->setEnabled(false);
    EXPECT_EQ(nav().crowdAgentCount(), 1);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    a->transform().setPosition({3, 0, -7});
    // Ten frames with the agent out of the crowd. A stale crowd position written back would show
    // up as a change in the exact comparison below.
    runUntil([] { return false; }, 10);
    EXPECT_EQ(a->transform().position(), glm::vec3(3, 0, -7)); // the crowd leaves it alone

    a->setEnabled(true);
    EXPECT_EQ(nav().crowdAgentCount(), 2);
    EXPECT_TRUE(a->isOnNavMesh());
    // The agent rejoins at the transform's new place, not where it was when disabled, and does so
    // without waiting for a frame.
    EXPECT_LT(horizontalDistance(a->nextPosition(), {3, 0, -7}), 0.05f);
    engine.frame(kFrame);
    EXPECT_LT(horizontalDistance(a->transform().position(), {3, 0, -7}), 0.05f);

    // Deactivating the object and removing the component leave the crowd too.
    a->gameObject().setActive(false);
    EXPECT_EQ(nav().crowdAgentCount(), 1);
    // Unlike deactivation, whose effect is checked at once, the destroyed component is given a
    // frame before the count is read.
    engine::destroy(other);
    engine.frame(kFrame);
    EXPECT_EQ(nav().crowdAgentCount(), 0);
}

TEST_F(NavTest, WithoutUpdatePositionTheAgentSimulatesButLeavesTheTransform) {
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    NavMeshAgent* a = spawnAgent("Walker", {-5, 0, 8});
    a->setUpdatePosition(false);
    ASSERT_TRUE(a->setDestination({5, 0, 8}));
    runUntil([] { return false; }, 120);
    // The transform stays exactly at the start while the simulated position has gone more than 3 m
    // in two seconds. The caller is left to apply that movement.
    EXPECT_EQ(a->transform().position(), glm::vec3(-5, 0, 8));
    EXPECT_GT(a->nextPosition().x, -2.0f);
    EXPECT_GT(glm::length(a->velocity()), 1.0f);
    EXPECT_GT(glm::length(a->desiredVelocity()), 1.0f);
}

TEST_F(NavTest, AnAgentFollowsItsTransformWhenSomethingElseMovesIt) {
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    GameObject* car = GameObject::create("Car");
    car->transform().setPosition({-6, 0, -8});
    // A child of the car, so moving the car moves the agent's transform without the agent's doing.
    GameObject* navigator = GameObject::create("Navigator", &car->transform());
    auto* a = navigator->addComponent<NavMeshAgent>();
    a->setSpeed(1);
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->setDestination({6, 0, 8}));
    for (int i = 0; i < 60; ++i) {
        car->transform().setPosition(car->transform().position() + glm::vec3(0.05f, 0, 0));
        // Puts the child back at its offset each frame, undoing the step the agent wrote to its
        // transform. Without it the agent's own walking would add up on top of the car's movement.
        // The world z is then -8 + 1.5 = -6.5.
        navigator->transform().setLocalPosition({0, 0.4f, 1.5f});
        engine.frame(kFrame);
    }
    // The car moved 3 m east and carried the agent with it (the agent alone walks 1 m/s).
    EXPECT_NEAR(a->nextPosition().x, -3.0f, 0.6f);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->hasPath());

    // A jump across the floor places the agent afresh, still heading for its destination.
    car->transform().setPosition({6, 0, -8});
    engine.frame(kFrame);
    // The car jumped from x = -3 to 6, much further than a frame of walking. The tolerance also
    // covers the last step the agent wrote, since the offset is not reset before this frame.
    EXPECT_LT(horizontalDistance(a->nextPosition(), {6, 0, -6.5f}), 0.6f);
    EXPECT_TRUE(a->hasPath() || a->pathPending());
}

TEST_F(NavTest, AnAgentOffTheMeshIsNotPlacedUntilItComesNearIt) {
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    const std::size_t mark = Debug::lines().size();
    // The floor ends at x = 10, so this is 30 m from the mesh. Adding the component still
    // succeeds; the agent just warns and refuses destinations.
    NavMeshAgent* a = spawnAgent("Faraway", {40, 0, 0});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_TRUE(Debug::contains("not close enough to the NavMesh", mark));
    EXPECT_FALSE(a->setDestination({0, 0, 8}));
    // Moving the transform near the mesh is enough: the next frame places the agent, with no call
    // on it.
    a->transform().setPosition({-8, 0, -8});
    engine.frame(kFrame);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->warp({8, 0, 8}));
    // A successful warp moves the transform at once, without a frame.
    EXPECT_LT(horizontalDistance(a->transform().position(), {8, 0, 8}), 0.05f);
    EXPECT_FALSE(a->warp({40, 0, 0}));
}

TEST_F(NavTest, TheConsoleReadsAndWritesAgentsByName) {
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    NavMeshAgent* a = spawnAgent("Walker", {-5, 0, 8});
    const auto* cls = engine::Registry::instance().find("NavMeshAgent");
    ASSERT_NE(cls, nullptr);
    for (const char* name : {"enabled", "destination", "remainingDistance", "speed", "stoppingDistance",
                             "pathPending", "isOnNavMesh", "velocity"})
        EXPECT_NE(cls->findField(name), nullptr) << name;
    // The registry reaches the same state as the methods: the speed set here is read back through
    // the getter, and writing the destination requests a path just as setDestination does.
    cls->findField("speed")->set(a, engine::Value(5.0f));
    EXPECT_FLOAT_EQ(a->speed(), 5.0f);
    cls->findField("destination")->set(a, engine::Value(glm::vec3(5, 0, 8)));
    EXPECT_TRUE(cls->findField("pathPending")->get(a).as<bool>());
    EXPECT_TRUE(cls->findField("isOnNavMesh")->get(a).as<bool>());
    EXPECT_TRUE(engine::Registry::instance().find("NavMesh")->findStatic("isBuilt")->get().as<bool>());
}

} // namespace

namespace {

TEST_F(NavTest, AgentsKeepTheirPlaceAndDestinationAcrossARebuildAndWaitWhileThereIsNoMesh) {
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    NavMeshAgent* a = spawnAgent("Walker", {-5, 0, 8});
    ASSERT_TRUE(a->setDestination({5, 0, 8}));
    runUntil([] { return false; }, 30);
    // Taken half a second into the walk, so a rebuild that put the agent back at its start or at
    // its destination would be noticed.
    const glm::vec3 before = a->nextPosition();

    ASSERT_TRUE(nav().build(floorWithWall()).cacheHit);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_LT(horizontalDistance(a->nextPosition(), before), 0.05f);
    // Either state is acceptable, as the path may have to be requested again on the new mesh; what
    // must not be lost is the destination.
    EXPECT_TRUE(a->hasPath() || a->pathPending());
    EXPECT_LT(glm::distance(a->destination(), glm::vec3(5, 0, 8)), 0.3f);

    nav().clear();
    EXPECT_FALSE(nav().isBuilt());
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(nav().crowdAgentCount(), 0);
    EXPECT_FALSE(nav().samplePosition({0, 0, 8}, 1.0f).has_value());
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    // The agent outlived the time without a mesh and joins the new one as it is built, with no
    // frame in between.
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_EQ(nav().crowdAgentCount(), 1);
}

} // namespace

namespace {

// Binary mode keeps the bytes as they are, which the byte-for-byte comparisons need. A file that
// cannot be opened gives an empty string.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file; the temporary stream is closed when the statement ends, so a build that
// follows reads the complete bytes.
void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// The cache file: magic (8), format version (4), key (8), origin (12), tile width (4), tiles across and
// down (4 + 4), polygons per tile (4), tile count (4); then per tile its x and z (4 + 4), its size (4) and
// the Detour tile; last the cache's checksum of everything before it (8).
constexpr std::size_t kTilesX = 36, kTilesZ = 40, kMaxPolys = 44, kTileCount = 48;
// Running sums of the sizes above: the header fields before the tile count take 48 bytes and the
// count 4, so the first tile's x is at 52, its z at 56, its size at 60 and its data at 64.
constexpr std::size_t kFirstTileX = 52, kFirstTileSize = 60, kFirstTile = 64;

// Copies the bytes because an offset in a string need not be aligned for T. T must be trivially
// copyable, and the caller must make sure that the offset plus its size lies within the string.
template <class T> T get(const std::string& b, std::size_t at) {
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}
// The argument's type decides how many bytes are overwritten, which is why callers cast to
// unsigned short or write a u suffix: a plain int over a 16-bit field would spill into the next
// one.
template <class T> void put(std::string& b, std::size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// A damaged file that still passes its checksum, as a careless tool (or a careful attacker) would leave it.
void resum(std::string& b) {
    // The sum covers everything except its own eight bytes at the end. On a shortened file this
    // overwrites the last eight bytes that remain, so the file must hold at least eight.
    put(b, b.size() - 8, engine::NavHash::of(b.data(), b.size() - 8));
}

// Where the arrays of the first tile start, after Detour's layout: each padded to four bytes.
struct TileLayout {
    dtMeshHeader h;
    std::size_t polys, details, detailTris, bvNodes;
    // The header is copied out first, since every offset in the body is computed from its counts.
    // The counts must therefore be sound: damage that needs a layout builds it before changing
    // anything.
    explicit TileLayout(const std::string& b) : h(get<dtMeshHeader>(b, kFirstTile)) {
        // Rounds up to a multiple of four: 10 becomes 12, and 12 stays 12.
        const auto a4 = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
        // The arrays follow one another as vertices, polygons, links, detail meshes, detail
        // vertices, detail triangles and bounding volume nodes. Each start is the previous start
        // plus the padded size of the array there. A vertex is three floats, hence 12 bytes; a
        // detail triangle takes 4.
        polys = kFirstTile + a4(sizeof(dtMeshHeader)) + a4(12 * std::size_t(h.vertCount));
        details = polys + a4(sizeof(dtPoly) * std::size_t(h.polyCount)) +
                  a4(sizeof(dtLink) * std::size_t(h.maxLinkCount));
        detailTris = details + a4(sizeof(dtPolyDetail) * std::size_t(h.detailMeshCount)) +
                     a4(12 * std::size_t(h.detailVertCount));
        bvNodes = detailTris + a4(4 * std::size_t(h.detailTriCount));
    }
};

// Adds to an int field of the first tile's header, given by its offset in dtMeshHeader. The arrays
// do not grow with it, so the count no longer matches the tile's size.
void inflate(std::string& b, std::size_t headerField, int by) {
    const std::size_t at = kFirstTile + headerField;
    put(b, at, get<int>(b, at) + by);
}

TEST_F(NavTest, ACacheFileWithCountsThatDoNotHoldIsRefusedAndTheMeshRebuilt) {
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    const Damage damages[] = {
        {"polygon count inflated",
         [](std::string& b) { inflate(b, offsetof(dtMeshHeader, polyCount), 1000); }},
        {"polygon count at its largest",
         [](std::string& b) { put(b, kFirstTile + offsetof(dtMeshHeader, polyCount), 0x7fffffff); }},
        {"vertex count inflated",
         [](std::string& b) { inflate(b, offsetof(dtMeshHeader, vertCount), 100000); }},
        {"link count inflated",
         [](std::string& b) { inflate(b, offsetof(dtMeshHeader, maxLinkCount), 5000); }},
        {"link count zero",
         [](std::string& b) { put(b, kFirstTile + offsetof(dtMeshHeader, maxLinkCount), 0); }},
        {"detail mesh count inflated",
         [](std::string& b) { inflate(b, offsetof(dtMeshHeader, detailMeshCount), 1000); }},
        {"detail vertex count inflated",
         [](std::string& b) { inflate(b, offsetof(dtMeshHeader, detailVertCount), 100000); }},
        {"detail triangle count inflated",
         [](std::string& b) { inflate(b, offsetof(dtMeshHeader, detailTriCount), 100000); }},
        {"bounding volume node count inflated",
         [](std::string& b) { inflate(b, offsetof(dtMeshHeader, bvNodeCount), 1000); }},
        {"off-mesh connection count inflated",
         [](std::string& b) { inflate(b, offsetof(dtMeshHeader, offMeshConCount), 3); }},
        {"a negative vertex count",
         [](std::string& b) { put(b, kFirstTile + offsetof(dtMeshHeader, vertCount), -4); }},
        {"tiles across times down overflows",
         [](std::string& b) {
             // Each value fits an int, but 46341 * 46341 = 2147488281 exceeds the largest 32-bit
             // int, 2147483647, so multiplying them in int would overflow.
             put(b, kTilesX, 46341);
             put(b, kTilesZ, 46341);
         }},
        {"tiles across at its largest", [](std::string& b) { put(b, kTilesX, 0x7fffffff); }},
        {"polygons per tile at its largest", [](std::string& b) { put(b, kMaxPolys, 0x7fffffff); }},
        {"tile count inflated", [](std::string& b) { put(b, kTileCount, 0xffffffffu); }},
        {"tile size inflated", [](std::string& b) { put(b, kFirstTileSize, 0xfffffff0u); }},
        {"a tile outside the grid",
         [](std::string& b) {
             // Valid columns run from 0 to the tiles across minus one. The new x goes into both
             // the file's tile entry and the tile's own header, so the two agree and only the
             // grid's limit is broken.
             const int x = get<int>(b, kTilesX) + 3;
             put(b, kFirstTileX, x);
             put(b, kFirstTile + offsetof(dtMeshHeader, x), x);
         }},
        {"truncated", [](std::string& b) { b.resize(b.size() * 2 / 3); }},
        {"a tile of no bytes",
         [](std::string& b) {
             // The size is read before it is overwritten, and exactly that many bytes go, so
             // whatever follows the tile still lines up.
             b.erase(kFirstTile, get<std::uint32_t>(b, kFirstTileSize));
             put(b, kFirstTileSize, std::uint32_t{0});
         }},
        {"a tile's magic wrong",
         [](std::string& b) { put(b, kFirstTile + offsetof(dtMeshHeader, magic), int{0x4e4f5045}); }},
        {"a polygon corner past the vertices",
         [](std::string& b) {
             // Good indices stop at vertCount - 1. This writes the first corner of the first
             // polygon, a 16-bit field.
             const TileLayout t(b);
             put(b, t.polys + offsetof(dtPoly, verts), static_cast<unsigned short>(t.h.vertCount + 7));
         }},
        {"a polygon neighbour past the polygons",
         [](std::string& b) {
             // Detour stores a neighbour within the tile as its index plus one, with 0 for none,
             // so polyCount is the largest such value that names a polygon.
             const TileLayout t(b);
             put(b, t.polys + offsetof(dtPoly, neis), static_cast<unsigned short>(t.h.polyCount + 5));
         }},
        {"a detail mesh past the detail vertices",
         [](std::string& b) {
             // The base is 16 short of 2^32, so adding as little as 16 to it in 32 bits wraps
             // round to 0 and would look like a small index.
             const TileLayout t(b);
             put(b, t.details + offsetof(dtPolyDetail, vertBase), 0xfffffff0u);
         }},
        {"a detail triangle past its vertices",
         [](std::string& b) {
             // A detail triangle's corner index counts the polygon's own corners first and then
             // its detail vertices; 200 is beyond both for this polygon.
             const TileLayout t(b);
             b[t.detailTris] = char(200);
         }},
        {"a ground polygon without detail triangles",
         [](std::string& b) {
             const TileLayout t(b);
             // The count is a single byte, so it is written directly; put with an int would also
             // change the bytes after it.
             b[t.details + offsetof(dtPolyDetail, triCount)] = 0;
         }},
        // Squared distances from such vertices overflow, and Detour's nearest-point search then reads
        // through a null edge (found by fuzzing).
        {"a vertex far outside its tile's bounds",
         [](std::string& b) {
             // The x of the first vertex, which starts right after the padded header. The value is
             // a finite float, but its square, 9e74, is far beyond a float's range.
             put(b, kFirstTile + ((sizeof(dtMeshHeader) + 3) & ~std::size_t{3}), 3.0e37f);
         }},
        {"bounds out of any map's range",
         [](std::string& b) {
             // Lowers the minimum's x and, eight bytes or two floats into the maximum, raises its
             // z. Minimum stays below maximum on both axes, so a check for inverted bounds alone
             // would not catch this.
             put(b, kFirstTile + offsetof(dtMeshHeader, bmin), -2.0e37f);
             put(b, kFirstTile + offsetof(dtMeshHeader, bmax) + 8, 2.0e37f);
         }},
        {"a ground polygon with no boundary edge among its detail triangles",
         [](std::string& b) {
             const TileLayout t(b);
             const auto d = get<dtPolyDetail>(b, t.details);
             // Each detail triangle is three corner bytes and a flag byte that marks which edges
             // lie on the polygon's boundary. Clearing the flag byte for all of the first
             // polygon's triangles leaves it without a marked edge.
             for (unsigned tri = d.triBase; tri < d.triBase + d.triCount; ++tri)
                 b[t.detailTris + 4 * tri + 3] = 0;
         }},
        {"a bounding volume leaf naming no polygon",
         [](std::string& b) {
             // In a Detour bounding volume node, a value of zero or more is a leaf's polygon
             // index, and a negative one says how many nodes to skip when the box is missed. This
             // makes the first node a leaf beyond the last polygon.
             const TileLayout t(b);
             put(b, t.bvNodes + offsetof(dtBVNode, i), t.h.polyCount + 3);
         }},
        {"a bounding volume escape past the end",
         [](std::string& b) {
             // Skipping bvNodeCount + 9 nodes from the first one lands past the end of the array.
             const TileLayout t(b);
             put(b, t.bvNodes + offsetof(dtBVNode, i), -(t.h.bvNodeCount + 9));
         }},
    };
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    ASSERT_EQ(cacheFiles().size(), 1u);
    const fs::path file = cacheFiles().front();
    // Every case starts from this copy, and each rebuilt file must equal it byte for byte, so
    // building the same input has to be deterministic.
    const std::string pristine = readAll(file);
    {
        // The cases below reach into a tile that has every array.
        const TileLayout t(pristine);
        // Finding the magic here confirms that the first tile really starts at the assumed offset.
        ASSERT_EQ(t.h.magic, DT_NAVMESH_MAGIC);
        ASSERT_GT(t.h.bvNodeCount, 0);
        ASSERT_GT(t.h.detailTriCount, 0);
        ASSERT_EQ(t.h.offMeshConCount, 0);
        // The damage is really behind a good checksum: the file re-summed untouched still loads.
        std::string same = pristine;
        // An unchanged result shows that the helper computes the checksum just as the cache does.
        // If it did not, every case below would fail on the sum and never reach the check it is
        // about.
        resum(same);
        ASSERT_EQ(same, pristine);
        ASSERT_TRUE(nav().build(floorWithWall()).cacheHit);
    }
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        std::string bytes = pristine;
        d.apply(bytes);
        // Must come after the damage, so that the sum matches the altered bytes and the refusal
        // comes from the contents.
        resum(bytes);
        writeAll(file, bytes);

        const std::size_t mark = Debug::lines().size();
        const auto rebuilt = nav().build(floorWithWall());
        ASSERT_TRUE(rebuilt.built);
        EXPECT_FALSE(rebuilt.cacheHit);
        EXPECT_TRUE(Debug::contains(file.string() + " is malformed", mark));
        EXPECT_TRUE(Debug::contains("rebuilding", mark));
        // A full path query shows that the rebuilt mesh works and that nothing of the refused tile
        // is in use.
        const auto path = nav().calculatePath({-5, 0, 0}, {5, 0, 0});
        EXPECT_EQ(path.status, engine::NavMeshPathStatus::Complete);
        EXPECT_GE(path.corners.size(), 3u);
        // The rebuild put a good file back.
        EXPECT_EQ(readAll(file), pristine);
        EXPECT_TRUE(nav().build(floorWithWall()).cacheHit);
    }
}

// A folder where the cache file goes: said once with the file's name, the mesh built and working; the
// folder is left alone.
TEST_F(NavTest, SomethingOtherThanAFileAtTheCachePathIsReportedAndTheMeshBuilt) {
    // The first build is there to learn the file's name; the same input leads the second build to
    // the same path, where a directory now stands.
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    ASSERT_EQ(cacheFiles().size(), 1u);
    const fs::path file = cacheFiles().front();
    fs::remove(file);
    fs::create_directory(file);

    const std::size_t mark = Debug::lines().size();
    const auto report = nav().build(floorWithWall());
    ASSERT_TRUE(report.built);
    EXPECT_FALSE(report.cacheHit);
    EXPECT_TRUE(Debug::contains(file.string() + " is a directory, not a regular file; rebuilding", mark));
    EXPECT_EQ(nav().calculatePath({-5, 0, 0}, {5, 0, 0}).status, engine::NavMeshPathStatus::Complete);
    EXPECT_TRUE(fs::is_directory(file));
}

} // namespace

TEST_F(NavTest, TheCrowdUpdateIsTimedOnItsOwnInsideTheNavigationStep) {
    ASSERT_TRUE(nav().build(floorWithWall()).built);
    // A mesh without agents, to show that the time reads exactly zero when there is nothing to
    // step.
    engine.frame(kFrame);
    EXPECT_EQ(nav().lastCrowdUpdateSeconds(), 0.0); // no agent: no crowd to update
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 8; ++i) {
        agents.push_back(spawnAgent("Walker " + std::to_string(i), {-6.0f + static_cast<float>(i), 0, -6}));
        ASSERT_TRUE(agents.back()->setDestination({6.0f - static_cast<float>(i), 0, 6}));
    }
    engine.frame(kFrame);
    const double crowd = nav().lastCrowdUpdateSeconds();
    EXPECT_GT(crowd, 0.0);
    // The crowd's step is part of the navigation step, so its time cannot exceed that of the same
    // frame.
    EXPECT_LE(crowd, engine.lastFrameTimings().navigation);
    // A frame that moves no time steps no crowd.
    engine.frame(0.0f);
    // The value describes the last frame only; the time measured with eight agents must not
    // linger.
    EXPECT_EQ(nav().lastCrowdUpdateSeconds(), 0.0);
}
