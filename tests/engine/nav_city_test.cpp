// The navigation mesh of a small made-up district (the benchmarks' city generator, cut down): areas on
// the polygons, area costs steering paths and agents over the crossings, pavement-only sampling, and the
// cache giving back the very mesh it was given.
#include "bench/SyntheticCity.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <glm/geometric.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using bench::SyntheticCity;
using engine::NavMesh;

namespace {

// An area mask has one bit for each area number, so this one lets a query take Walkable and
// refuses every other area.
constexpr int kPavementOnly = 1 << engine::NavArea::Walkable;

// Gets the city, its input and an empty cache folder ready but builds nothing; each test calls
// build itself, after changing settings or costs where it needs to.
class NavCityTest : public ::testing::Test {
protected:
    // 260 × 240 m: two or three streets each way, so there are junctions with crossings, blocks with
    // buildings and the park, over tens of tiles.
    NavCityTest() : city_(260.0f, 240.0f, 5) {}

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // A folder for each test and process means that a first build can't be answered from a
        // mesh cached by another run, which the cache test relies on.
        dir_ = fs::temp_directory_path() /
               ("downtown-navcity-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        nav().setCacheFolder(dir_);
        input_ = city_.input();
        input_.settings = SyntheticCity::streetPeople();
    }
    void TearDown() override { fs::remove_all(dir_); }

    NavMesh& nav() { return NavMesh::current(); }

    // Walkable keeps the cost it has. With road at 10, a metre of road weighs as much as about 6.7
    // m of crossing at 1.5, so a detour by the crossing pays off.
    void setCityCosts(float road) {
        nav().setAreaCost(SyntheticCity::kRoad, road);
        nav().setAreaCost(SyntheticCity::kCrossing, 1.5f);
        nav().setAreaCost(SyntheticCity::kGrass, 2.0f);
        nav().setAreaCost(SyntheticCity::kPark, 1.2f);
    }

    // True when (x, z) and every point `margin` away from it along the axes have `area` in the plan.
    bool deepIn(int area, float x, float z, float margin) const {
        // The strict test of the two: all five points must match, so a point that only brushes an
        // area's edge doesn't count. The y of each offset is used along z.
        for (glm::vec2 d : {glm::vec2(0, 0), glm::vec2(margin, 0), glm::vec2(-margin, 0),
                            glm::vec2(0, margin), glm::vec2(0, -margin)})
            if (city_.areaAt(x + d.x, z + d.y) != area) return false;
        return true;
    }
    // True when `area` is in the plan at (x, z) or at a point `margin` from it.
    bool near(int area, float x, float z, float margin) const {
        // The lenient test: one match among nine points, corners included, is enough, which allows
        // for the mesh's edges not lying exactly on the plan's.
        for (float dz : {-margin, 0.0f, margin})
            for (float dx : {-margin, 0.0f, margin})
                if (city_.areaAt(x + dx, z + dz) == area) return true;
        return false;
    }

    // Two pavement points facing each other across the middle of a north-south road, half a block from
    // the junctions, and the crossings' z range nearest to them.
    struct AcrossTheRoad {
        glm::vec3 from, to;
    };
    // Takes the first road span in x and the first block in z that has pavement after it, and
    // returns the middles of the spans on either side of the road.
    AcrossTheRoad acrossARoad() const {
        const auto& xs = city_.spansX();
        const auto& zs = city_.spansZ();
        // Both loops leave out the first and last span, so the neighbours at i - 1, i + 1 and j +
        // 1 exist.
        for (std::size_t i = 1; i + 1 < xs.size(); ++i) {
            if (xs[i].band != SyntheticCity::Band::Road) continue;
            for (std::size_t j = 1; j + 1 < zs.size(); ++j) {
                if (zs[j].band != SyntheticCity::Band::Block ||
                    zs[j + 1].band != SyntheticCity::Band::Pavement)
                    continue;
                // The middle of the block is as far as one can get from the crossings at both of
                // its ends, so going round by one is a real detour.
                const float z = 0.5f * (zs[j].lo + zs[j].hi);
                const float west = 0.5f * (xs[i - 1].lo + xs[i - 1].hi);
                const float east = 0.5f * (xs[i + 1].lo + xs[i + 1].hi);
                return {{west, city_.surfaceHeight(west, z), z}, {east, city_.surfaceHeight(east, z), z}};
            }
        }
        // Records the failure without stopping the test, which goes on with both points at zero
        // but can no longer pass.
        ADD_FAILURE() << "the city has no road between two blocks";
        return {};
    }

    // Points every half metre along a path's corners.
    static std::vector<glm::vec3> along(const std::vector<glm::vec3>& corners) {
        std::vector<glm::vec3> out;
        // Written as k + 1 < size because size() - 1 would wrap round to a huge number for an
        // empty path.
        for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
            const float len = glm::distance(corners[k], corners[k + 1]);
            // Rounds down, so points are at least half a metre apart on longer stretches: 3.2 m
            // gives 6 steps of 0.53 m. A stretch shorter than that still gives one step.
            const int steps = std::max(1, static_cast<int>(len / 0.5f));
            // Stops short of the stretch's end, which is the start of the next one, so no corner
            // is counted twice; the last corner is added after the loop.
            for (int s = 0; s < steps; ++s)
                out.push_back(corners[k] + (corners[k + 1] - corners[k]) * (static_cast<float>(s) / steps));
        }
        if (!corners.empty()) out.push_back(corners.back());
        return out;
    }

    engine::Engine engine_;
    SyntheticCity city_;
    engine::NavMeshInput input_;
    fs::path dir_;
};

TEST_F(NavCityTest, PolygonsCarryTheAreasOfTheGroundUnderThem) {
    const auto& report = nav().build(input_);
    ASSERT_TRUE(report.built);
    EXPECT_GT(report.tiles, 20);
    const auto tri = nav().triangulation();
    std::set<int> seen;
    int checked = 0;
    // There is one area for each triangle and three indices, so triangle t has its corners at t *
    // 3 and the two after it.
    for (std::size_t t = 0; t < tri.areas.size(); ++t) {
        const glm::vec3 a = tri.vertices[static_cast<std::size_t>(tri.indices[t * 3])];
        const glm::vec3 b = tri.vertices[static_cast<std::size_t>(tri.indices[t * 3 + 1])];
        const glm::vec3 c = tri.vertices[static_cast<std::size_t>(tri.indices[t * 3 + 2])];
        const glm::vec3 centre = (a + b + c) / 3.0f;
        // Noted before small triangles are skipped, so an area made up only of slivers still
        // counts as present.
        seen.insert(tri.areas[t]);
        // Slivers along an area's edge may have their centre within a cell of the next area.
        if (0.5f * glm::length(glm::cross(b - a, c - a)) < 1.0f) continue;
        ++checked;
        EXPECT_TRUE(near(tri.areas[t], centre.x, centre.z, 0.45f))
            << "area " << tri.areas[t] << " at " << centre.x << ", " << centre.z << " over "
            << city_.areaAt(centre.x, centre.z);
        EXPECT_NEAR(centre.y, city_.surfaceHeight(centre.x, centre.z), 0.45f) << centre.x << ", " << centre.z;
    }
    // Guards against passing with hardly a triangle large enough to be looked at.
    EXPECT_GT(checked, 200);
    // Equality of the sets works both ways: no area of the plan may be lost, and no other number
    // may turn up.
    EXPECT_EQ(seen, (std::set<int>{engine::NavArea::Walkable, SyntheticCity::kCrossing, SyntheticCity::kRoad,
                                   SyntheticCity::kGrass, SyntheticCity::kPark}));
}

TEST_F(NavCityTest, AnExpensiveRoadIsCrossedAtTheCrossingByPathsAndAgents) {
    ASSERT_TRUE(nav().build(input_).built);
    const AcrossTheRoad trip = acrossARoad();
    // Counts points, each comparison adding 0 or 1, and sets both counters back first so that it
    // can be used again. Road counts only half a metre or more inside, so walking along its edge
    // or beside a crossing isn't taken for crossing the road.
    auto overRoadAndCrossing = [&](const std::vector<glm::vec3>& points, int& road, int& crossing) {
        road = crossing = 0;
        for (const auto& p : points) {
            road += deepIn(SyntheticCity::kRoad, p.x, p.z, 0.5f);
            crossing += city_.areaAt(p.x, p.z) == SyntheticCity::kCrossing;
        }
    };
    int road = 0, crossing = 0;

    // All areas alike: straight over the road.
    const auto straight = nav().calculatePath(trip.from, trip.to);
    ASSERT_EQ(straight.status, engine::NavMeshPathStatus::Complete);
    overRoadAndCrossing(along(straight.corners), road, crossing);
    // With points about half a metre apart, more than 10 of them mean over 5 m on the road.
    EXPECT_GT(road, 10);

    // The costs change after the build and without a new one, and the next path must already
    // follow them.
    setCityCosts(10.0f);
    const auto path = nav().calculatePath(trip.from, trip.to);
    ASSERT_EQ(path.status, engine::NavMeshPathStatus::Complete);
    // Shows that the path really arrives, so that avoiding the road isn't merely stopping before
    // it.
    EXPECT_LT(glm::distance(path.corners.back(), trip.to), 0.3f);
    overRoadAndCrossing(along(path.corners), road, crossing);
    EXPECT_EQ(road, 0);
    EXPECT_GT(crossing, 10);

    // An agent walks the same way: the crowd's filters carry the costs too.
    engine::GameObject* go = engine::GameObject::create("Walker");
    go->transform().setPosition(trip.from);
    auto* agent = go->addComponent<engine::NavMeshAgent>();
    agent->setRadius(0.4f);
    agent->setSpeed(9.0f);
    agent->setAcceleration(40.0f);
    agent->setStoppingDistance(0.3f);
    ASSERT_TRUE(agent->setDestination(trip.to));
    // A path this short is found whole at once, not guessed at.
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    engine_.frame(1.0f / 60.0f);
    EXPECT_GT(agent->remainingDistance(), glm::distance(trip.from, trip.to) + 10.0f); // round by the crossing
    std::vector<glm::vec3> walked;
    // At most 40 seconds of game time, in which 9 m/s would cover 360 m; the limit keeps an agent
    // that never arrives from hanging the test.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        engine_.frame(1.0f / 60.0f);
        walked.push_back(go->transform().position());
        // The distance is compared only when no path is pending, so that a path still being worked
        // out can't pass for an arrival.
        if (!agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance()) break;
    }
    // The agent may halt 0.3 m before the target; the rest is slack.
    EXPECT_LT(glm::distance(walked.back(), trip.to), 0.6f);
    overRoadAndCrossing(walked, road, crossing);
    EXPECT_EQ(road, 0);
    // These points are one per frame, at most about 0.15 m apart at full speed, so the count isn't
    // comparable with the one for the path above.
    EXPECT_GT(crossing, 5);
}

TEST_F(NavCityTest, PavementOnlySamplingLandsOnPavement) {
    ASSERT_TRUE(nav().build(input_).built);
    // The fixed seed asks about the same points in every run, so the counts at the end don't vary
    // by chance.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-125.0f, 125.0f), z(-115.0f, 115.0f);
    int found = 0, onRoadAnyArea = 0;
    for (int k = 0; k < 400; ++k) {
        const float px = x(rng), pz = z(rng);
        const glm::vec3 p(px, city_.surfaceHeight(px, pz) + 0.3f, pz);
        // First without a mask and within 1 m, to count the points that really have road beside
        // them; without such points the pavement check would prove little.
        if (const auto any = nav().samplePosition(p, 1.0f); any && any->area == SyntheticCity::kRoad)
            ++onRoadAnyArea;
        // The wider reach of 8 m lets a point on the road find pavement at its side, so the hit
        // may lie well away from p.
        const auto hit = nav().samplePosition(p, 8.0f, kPavementOnly);
        // No pavement within reach, as deep inside a building or the park, is allowed; the count
        // of hits below keeps this from hiding a general failure.
        if (!hit) continue;
        ++found;
        EXPECT_EQ(hit->area, engine::NavArea::Walkable);
        EXPECT_TRUE(near(engine::NavArea::Walkable, hit->position.x, hit->position.z, 0.45f))
            << hit->position.x << ", " << hit->position.z << " is over " << city_.areaAt(px, pz);
        EXPECT_FALSE(city_.insideSolid(hit->position.x, hit->position.z))
            << hit->position.x << ", " << hit->position.y << ", " << hit->position.z << " from " << px << ", "
            << pz;
    }
    EXPECT_GT(found, 300);
    EXPECT_GT(onRoadAnyArea, 40); // the same points find road when every area may be taken
}

TEST_F(NavCityTest, TheCachedMeshAnswersExactlyAsTheBuiltOne) {
    struct Answers {
        std::vector<std::vector<glm::vec3>> paths;
        std::vector<engine::NavMeshPathStatus> statuses;
        std::vector<glm::vec3> samples;
        std::vector<float> rays;
        std::size_t triangles = 0;
    };
    // Puts the same 40 sets of questions at each call, since the generator is made anew with the
    // same seed, and collects the answers for comparison.
    auto ask = [&] {
        Answers a;
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> x(-125.0f, 125.0f), z(-115.0f, 115.0f);
        for (int k = 0; k < 40; ++k) {
            const float x0 = x(rng), z0 = z(rng), x1 = x(rng), z1 = z(rng);
            const glm::vec3 from(x0, city_.surfaceHeight(x0, z0), z0),
                to(x1, city_.surfaceHeight(x1, z1), z1);
            const auto path = nav().calculatePath(from, to);
            a.paths.push_back(path.corners);
            a.statuses.push_back(path.status);
            const auto hit = nav().samplePosition(from, 6.0f, kPavementOnly);
            // Stands for no hit. It has to be a number that equals itself, as NaN would make two
            // identical sets of answers differ.
            a.samples.push_back(hit ? hit->position : glm::vec3(1e9f));
            const auto ray = nav().raycast(from, to);
            // No distance is negative, so -1 can't be confused with a hit.
            a.rays.push_back(ray ? ray->distance : -1.0f);
        }
        a.triangles = nav().triangulation().areas.size();
        return a;
    };
    setCityCosts(10.0f);
    // Kept as a copy, because its tile count is compared after the second build.
    const auto built = nav().build(input_);
    ASSERT_TRUE(built.built);
    ASSERT_FALSE(built.cacheHit);
    const Answers first = ask();
    // Whole paths across many tiles, so across many tile edges.
    int longPaths = 0;
    for (std::size_t k = 0; k < first.paths.size(); ++k) {
        const auto& p = first.paths[k];
        // Counts only complete paths whose ends are more than 100 m apart, so a set of short or
        // failed paths can't make the comparison below look good.
        longPaths += first.statuses[k] == engine::NavMeshPathStatus::Complete && p.size() >= 2 &&
                     glm::distance(p.front(), p.back()) > 100.0f;
    }
    EXPECT_GT(longPaths, 5);

    const auto loaded = nav().build(input_);
    // The folder was empty before the first build, so what is found here was stored by that build.
    ASSERT_TRUE(loaded.cacheHit);
    EXPECT_EQ(loaded.tiles, built.tiles);
    const Answers second = ask();
    // Compared without tolerance: the loaded mesh must give the same floats, not merely close
    // ones.
    EXPECT_EQ(second.paths, first.paths);
    EXPECT_EQ(second.statuses, first.statuses);
    EXPECT_EQ(second.samples, first.samples);
    EXPECT_EQ(second.rays, first.rays);
    EXPECT_EQ(second.triangles, first.triangles);
}

TEST_F(NavCityTest, TheMeshIsTheSameHoweverManyWorkersBuildIt) {
    // Returns the mesh's triangles as built with the given number of workers. The check inside is
    // an EXPECT because ASSERT returns nothing and so can't stand in a lambda that returns a
    // value.
    auto triangles = [&](int workers) {
        input_.settings.workerThreads = workers;
        EXPECT_TRUE(nav().build(input_).built);
        return nav().triangulation();
    };
    // With the cache in use, the second build could be given the first one's mesh, and the
    // comparison would say nothing about the workers.
    nav().setCacheFolder({});
    const auto alone = triangles(1);
    const auto together = triangles(3);
    // Two empty meshes would also be equal.
    ASSERT_FALSE(alone.areas.empty());
    // The order of vertices and triangles must match too, so the result can't depend on which
    // worker finishes first.
    EXPECT_EQ(together.vertices, alone.vertices);
    EXPECT_EQ(together.indices, alone.indices);
    EXPECT_EQ(together.areas, alone.areas);
}

} // namespace
