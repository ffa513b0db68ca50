// The play scene stands in the generated city: the player is held up by the real physics wherever the
// game puts them, the proving ground is open and flat, nobody walks out of the district, the
// pavements form one walkable network on the real navigation mesh, the traffic lights show their
// lanes' lights and the walk signals their crossings', and the mini-map draws its own plan.
#include "FixedPlaces.h"

#include "PlayAreaFixture.h"

#include "content/city/CityModel.h"
#include "content/city/CitySignalLamps.h"
#include "content/playarea/FriendTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/missions/CheckPoint.h"
#include "game/missions/MissionTable.h"
#include "packages/minimap/MiniMap.h"
#include "packages/streets/TrafficLights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>

namespace {

using content::CityModel;
using content::Surface;
using engine::GameObject;
using engine::Physics;
using glm::vec2;
using glm::vec3;

using citytest::FixedPlace;
using citytest::kFixedPlaces;

// A jump (5 m/s up) lifts the player's feet 1.27 m; an edge must stand higher than that.
constexpr float kJumpClear = 1.4f;

bool underCity(engine::Transform* t) {
    return t && t->root().gameObject().name() == "City";
}

class CitySceneTest : public content_test::PlayAreaFixture {
protected:
    void SetUp() override {
        PlayAreaFixture::SetUp();
        engine_->loadSceneNow("Playarea");
        frames(1);
    }
    const CityModel& model() const { return CityModel::shared(); }
    // Straight down from well above, through every collider.
    std::optional<engine::RaycastHit> down(vec2 p, float from = -60.0f) const {
        return Physics::raycast({p.x, from, p.y}, {0, -1, 0}, 200.0f);
    }
    void waitForNavigation() {
        for (int i = 0; i < 20000 && !engine::NavMesh::current().isBuilt(); ++i)
            frames(1);
        ASSERT_TRUE(engine::NavMesh::current().isBuilt());
    }
};

TEST_F(CitySceneTest, ThePlayerStandsOnTheGroundAtEveryFixedPlace) {
    for (const FixedPlace& p : kFixedPlaces) {
        const auto hit = down({p.at.x, p.at.z}, p.at.y + 4.0f);
        ASSERT_TRUE(hit) << p.what << ": nothing below";
        EXPECT_NEAR(hit->point.y, p.at.y, 0.3f) << p.what;
        EXPECT_TRUE(underCity(hit->transform))
            << p.what << " stands on " << hit->transform->gameObject().name();
        EXPECT_GT(hit->normal.y, 0.9f) << p.what << " is on a slope or a wall";
        // And room to stand: nothing solid in the player's height above it.
        EXPECT_FALSE(Physics::raycast(hit->point + vec3(0, 0.1f, 0), {0, 1, 0}, 2.0f)) << p.what;
    }
}

TEST_F(CitySceneTest, TheProvingGroundIsOpenAndFlat) {
    for (float x = -25.0f; x <= 45.0f; x += 2.5f)
        for (float z = -65.0f; z <= 85.0f; z += 2.5f) {
            // The city puts only its ground there, level at -100; the play scene's own props may stand
            // on it.
            for (const engine::RaycastHit& h : Physics::raycastAll({x, -60.0f, z}, {0, -1, 0}, 100.0f)) {
                if (!underCity(h.transform)) continue;
                if (h.point.y > -99.9f)
                    FAIL() << "the city has " << h.transform->gameObject().name() << " at " << x << "," << z
                           << " up to " << h.point.y;
            }
            const auto ground = down({x, z});
            ASSERT_TRUE(ground) << x << "," << z;
            if (underCity(ground->transform)) {
                EXPECT_NEAR(ground->point.y, -100.0f, 1e-3f) << x << "," << z;
            }
        }
}

TEST_F(CitySceneTest, AWalkerCannotLeaveTheDistrict) {
    const content::CityLayout& city = model().layout;
    const vec2 lo = city.params.extentMin, hi = city.params.extentMax;
    // From every junction near the edge, outwards at chest height: a wall, railing, building or hill
    // stops the ray before the district ends.
    struct Side {
        vec2 out;
        float reach; // of the edge, along `out`
    };
    const Side sides[] = {{{-1, 0}, -lo.x}, {{1, 0}, hi.x}, {{0, -1}, -lo.y}, {{0, 1}, hi.y}};
    int casts = 0;
    for (const content::CityNode& n : city.nodes) {
        const vec2 p(n.position.x, n.position.z);
        for (const Side& s : sides) {
            const float along = glm::dot(p, s.out);
            if (s.reach - along > 80.0f) continue;
            // At the chest, and above the highest a jump lifts the feet.
            for (float height : {1.0f, kJumpClear}) {
                const vec3 from(p.x, city.groundHeight(p.x, p.y) + height, p.y);
                const float limit = s.reach - along + 20.0f;
                const auto hit = Physics::raycast(from, vec3(s.out.x, 0, s.out.y), limit);
                ++casts;
                EXPECT_TRUE(hit) << "from " << p.x << "," << p.y << " towards " << s.out.x << "," << s.out.y
                                 << " at " << height << " m";
            }
        }
    }
    EXPECT_GT(casts, 20);
    // Along the quay, the railing stands above the water's edge.
    for (float z = lo.y + 20.0f; z < hi.y - 20.0f; z += 37.0f) {
        const float x = city.params.quayX + 6.0f;
        for (float height : {1.0f, kJumpClear}) {
            const vec3 from(x, city.terrain.height(x, z) + height, z);
            EXPECT_TRUE(Physics::raycast(from, {-1, 0, 0}, 12.0f))
                << "the quay is open at z " << z << ", " << height << " m up";
        }
    }
}

// Driven along every lane: the road holds the car up at the lane's own height the whole way, and
// nothing solid of the city (a building, a wall, a pole) stands in it.
TEST_F(CitySceneTest, EveryLaneRunsOnOpenRoad) {
    const packages::LaneGraph& lanes = model().network->lanes;
    int samples = 0;
    std::set<std::string> blockers;
    for (std::size_t id = 0; id < lanes.lanes().size(); ++id) {
        const packages::Lane& lane = lanes.lanes()[id];
        for (std::size_t i = 0; i + 1 < lane.points.size(); ++i) {
            const vec3 a = lane.points[i], b = lane.points[i + 1];
            const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 4.0f));
            for (int k = 0; k < steps; ++k) {
                const vec3 p = glm::mix(a, b, static_cast<float>(k) / static_cast<float>(steps));
                ++samples;
                const auto ground = Physics::raycast(p + vec3(0, 2.5f, 0), {0, -1, 0}, 6.0f);
                ASSERT_TRUE(ground) << "no road under lane " << id << " at " << p.x << "," << p.z;
                EXPECT_NEAR(ground->point.y, p.y, 0.3f) << "lane " << id << " at " << p.x << "," << p.z
                                                        << " on " << ground->collider->gameObject().name();
                // A car's body, from the bumper's height to the roof.
                for (engine::Collider* c : Physics::overlapSphere(p + vec3(0, 1.1f, 0), 0.8f)) {
                    if (c->isTrigger() || !underCity(&c->transform())) continue;
                    const std::string& name = c->gameObject().name();
                    if (name.rfind("Ground", 0) == 0 || name == "Streets") continue;
                    if (blockers.insert(name).second)
                        ADD_FAILURE() << name << " stands in lane " << id << " at " << p.x << "," << p.z;
                }
            }
        }
    }
    EXPECT_GT(samples, 1000);
}

TEST_F(CitySceneTest, EveryPavementReachesEveryOtherOnTheNavigationMesh) {
    waitForNavigation();
    const engine::NavMesh& nav = engine::NavMesh::current();
    const content::CityLayout& city = model().layout;
    const auto& walkNodes = model().network->walks.nodes();
    ASSERT_GT(walkNodes.size(), 80u);
    std::vector<vec3> points;
    for (std::size_t i = 0; points.size() < 40 && i < walkNodes.size(); i += walkNodes.size() / 40) {
        const auto hit = nav.samplePosition(walkNodes[i], 2.0f, 1 << engine::NavArea::Walkable);
        ASSERT_TRUE(hit) << "no pavement near " << walkNodes[i].x << "," << walkNodes[i].z;
        // On the pavement, to within the mesh's half-metre cells.
        const Surface s = city.surfaceAt(hit->position.x, hit->position.z);
        bool onFoot = city.walkable(s);
        for (int k = 0; k < 8 && !onFoot; ++k) {
            const float a = 0.785398f * static_cast<float>(k);
            onFoot = city.walkable(
                city.surfaceAt(hit->position.x + 0.5f * std::cos(a), hit->position.z + 0.5f * std::sin(a)));
        }
        EXPECT_TRUE(onFoot) << hit->position.x << "," << hit->position.z << " is " << content::surfaceName(s);
        EXPECT_EQ(hit->area, engine::NavArea::Walkable);
        points.push_back(hit->position);
    }
    ASSERT_EQ(points.size(), 40u);
    // A search across the whole district can run out of room and stop partway; walking on from where
    // it stopped is still a way over the mesh, and it must get there in a few legs.
    const auto reaches = [&](vec3 from, const vec3& to) {
        for (int leg = 0; leg < 8; ++leg) {
            const engine::NavMeshPath path = nav.calculatePath(from, to);
            if (path.status == engine::NavMeshPathStatus::Complete) return true;
            if (path.status == engine::NavMeshPathStatus::Invalid || path.corners.empty()) return false;
            if (glm::distance(path.corners.back(), from) < 1.0f) return false;
            from = path.corners.back();
        }
        return false;
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_TRUE(reaches(points[0], points[i])) << "to " << points[i].x << "," << points[i].z;
        EXPECT_TRUE(reaches(points[i], points[i - 1]))
            << points[i].x << "," << points[i].z << " to " << points[i - 1].x << "," << points[i - 1].z;
    }
}

TEST_F(CitySceneTest, TheMissionsVehiclesAndGatesStandOnTheGround) {
    const content::CityLayout& city = model().layout;
    for (const char* name : {"level_2_car", "level_4_car", "level_7_car", "level_11_bike"}) {
        GameObject* v = engine::instantiate(name);
        ASSERT_TRUE(v) << name;
        // The friend's ride holds his car and the destination down the road.
        if (engine::Transform* car = v->transform().find(content::FriendTemplates::kFriendsCar))
            v = &car->gameObject();
        const vec3 at = v->transform().position();
        const float bottom = at.y - v->getComponent<engine::BoxCollider>()->size().y * 0.5f;
        EXPECT_NEAR(bottom, city.groundHeight(at.x, at.z), 0.3f) << name;
        // And the ground's collider is right under it.
        bool held = false;
        for (const engine::RaycastHit& h : Physics::raycastAll({at.x, bottom + 0.5f, at.z}, {0, -1, 0}, 1.0f))
            held = held || underCity(h.transform);
        EXPECT_TRUE(held) << name << " at " << at.x << "," << at.z;
    }
    for (int entry = 0; entry <= 12; ++entry) {
        GameObject* root = engine::instantiate("level_Checkpoint_" + std::to_string(entry));
        ASSERT_TRUE(root) << entry;
        std::vector<engine::Transform*> places{&root->transform()};
        for (engine::Transform* child : root->transform().children())
            if (child->gameObject().name().find("Point") != std::string::npos) places.push_back(child);
        for (engine::Transform* t : places) {
            const vec3 at = t->position();
            EXPECT_NEAR(at.y, city.groundHeight(at.x, at.z), 0.3f)
                << "entry " << entry << ": " << t->gameObject().name() << " at " << at.x << "," << at.z;
        }
    }
}

// Each checkpoint route as its mission sends the player round it: every gate across a carriageway (not a
// junction, not a building), facing the way the lanes run, each reachable from the one before by the
// lanes, and the whole drivable at town speeds in well under the mission's time limit.
TEST_F(CitySceneTest, EveryCheckpointRouteRunsAlongTheRoadsAndFitsItsTimeLimit) {
    const packages::LaneGraph& lanes = model().network->lanes;
    struct Route {
        int entry;
        int level;
    };
    const Route routes[] = {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {7, 9}, {9, 11}};
    const auto insideBuilding = [&](vec3 p) {
        for (const content::CitySolid& b : model().solids) {
            const vec3 d = p - b.centre;
            const float c = std::cos(b.yaw), s = std::sin(b.yaw);
            const vec2 local{d.x * c - d.z * s, d.x * s + d.z * c};
            if (std::abs(local.x) < b.size.x * 0.5f && std::abs(local.y) < b.size.z * 0.5f &&
                std::abs(d.y) < b.size.y * 0.5f + 1.0f)
                return true;
        }
        return false;
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(testing::Message() << "mission " << r.level);
        GameObject* root = engine::instantiate("level_Checkpoint_" + std::to_string(r.entry));
        ASSERT_TRUE(root);
        const auto* route = root->getComponent<game::CheckPoint>();
        ASSERT_TRUE(route);
        std::vector<GameObject*> gates;
        for (const auto& g : route->checkPoints)
            gates.push_back(g.get());
        gates.push_back(route->FinishPoint.get());
        ASSERT_GE(gates.size(), 4u);
        float seconds = 0.0f, metres = 0.0f;
        packages::LanePoint before;
        for (std::size_t i = 0; i < gates.size(); ++i) {
            ASSERT_TRUE(gates[i]);
            const vec3 at = gates[i]->transform().position();
            const packages::LanePoint on = lanes.nearest(at);
            SCOPED_TRACE(testing::Message() << gates[i]->name() << " at " << at.x << "," << at.z);
            ASSERT_TRUE(on.valid());
            EXPECT_LT(on.offset, 0.5f);
            if (i + 1 < gates.size()) {
                EXPECT_EQ(lanes.lane(on.lane).kind, packages::LaneKind::Road);
            }
            EXPECT_GT(glm::dot(gates[i]->transform().forward(), on.direction), 0.95f);
            EXPECT_FALSE(insideBuilding(at));
            EXPECT_NEAR(at.y, model().layout.groundHeight(at.x, at.z), 0.3f);
            if (i > 0) {
                const std::vector<int> way = lanes.route(before, on);
                ASSERT_FALSE(way.empty()) << "no lane way from the gate before";
                seconds += lanes.routeTime(way, before, on);
                float along = -before.distance;
                for (int lane : way)
                    along += lanes.lane(lane).length;
                metres += along - (lanes.lane(way.back()).length - on.distance);
            }
            before = on;
        }
        const game::MissionStart* start = game::missionStart(r.level);
        ASSERT_TRUE(start);
        // At the lanes' speed limits, and again at 12 m/s (a player braking for corners and traffic):
        // both leave at least 30 % of the limit.
        EXPECT_LT(seconds, 0.7f * static_cast<float>(start->timeLimit));
        EXPECT_LT(metres / 12.0f, 0.7f * static_cast<float>(start->timeLimit)) << metres << " m";
        engine::destroy(root);
    }
}

// The names of the signal's lamps among `roles` that shine now, in the order of its parts.
std::string litLamps(GameObject& signal, std::initializer_list<const char*> roles) {
    std::string lit;
    for (engine::Transform* part : signal.transform().children()) {
        const std::string& name = part->gameObject().name();
        if (std::find(roles.begin(), roles.end(), name) == roles.end()) continue;
        if (auto* r = part->gameObject().getComponent<engine::MeshRenderer>(); r && r->emissive != vec3(0.0f))
            lit += name;
    }
    return lit;
}

TEST_F(CitySceneTest, EachTrafficLightShowsTheLightOfItsLane) {
    GameObject* signals = GameObject::find("TrafficLights");
    ASSERT_TRUE(signals);
    auto* lights = signals->getComponent<packages::TrafficLights>();
    auto* lamps = signals->getComponent<content::CitySignalLamps>();
    ASSERT_TRUE(lights && lamps);
    ASSERT_GT(lamps->poles.size(), 20u);
    std::set<std::string> seen;
    for (int step = 0; step < 5; ++step) {
        frames(120);
        for (std::size_t i = 0; i < lamps->poles.size(); ++i) {
            ASSERT_GE(lamps->lanes[i], 0);
            const std::string want = packages::lightStateName(lights->lightAt(lamps->lanes[i]));
            const std::string lit = litLamps(*lamps->poles[i], {"red", "amber", "green"});
            EXPECT_EQ(lit, want) << "pole " << i;
            EXPECT_EQ(lit, std::string(lamps->shown(static_cast<int>(i))));
            seen.insert(lit);
        }
    }
    EXPECT_GE(seen.size(), 2u) << "the lights never changed";
}

TEST_F(CitySceneTest, EveryWalkSignalShowsWalkExactlyWhileItsCrossingIsOpen) {
    GameObject* signals = GameObject::find("TrafficLights");
    ASSERT_TRUE(signals);
    auto* lights = signals->getComponent<packages::TrafficLights>();
    auto* lamps = signals->getComponent<content::CitySignalLamps>();
    ASSERT_TRUE(lights && lamps);
    ASSERT_EQ(lamps->heads.size(), lamps->crossings.size());
    // Two heads at every crossing at the lights, none at a zebra.
    const auto& crossings = model().network->walks.crossings();
    std::vector<int> heads(crossings.size(), 0);
    for (int c : lamps->crossings) {
        ASSERT_GE(c, 0);
        ASSERT_LT(static_cast<std::size_t>(c), crossings.size());
        ++heads[static_cast<std::size_t>(c)];
    }
    int signalised = 0;
    for (std::size_t c = 0; c < crossings.size(); ++c) {
        EXPECT_EQ(heads[c], crossings[c].signalised ? 2 : 0) << "crossing " << c;
        signalised += crossings[c].signalised;
    }
    EXPECT_GT(signalised, 60);

    // Over the longest cycle, in half seconds of the lights' own game time, and then a few seconds of
    // frames as they come.
    float cycle = 0.0f;
    for (const packages::JunctionSignals& s : model().network->signals)
        cycle = std::max(cycle, s.cycleLength());
    ASSERT_GT(cycle, 10.0f);
    std::vector<std::set<std::string>> seen(lamps->heads.size());
    const auto check = [&] {
        for (std::size_t i = 0; i < lamps->heads.size(); ++i) {
            const std::string want = lights->crossingOpen(lamps->crossings[i]) ? "walk" : "stop";
            const std::string lit = litLamps(*lamps->heads[i], {"walk", "stop"});
            ASSERT_EQ(lit, want) << "head " << i << " at " << lights->clock << " s";
            ASSERT_EQ(lit, std::string(lamps->walkShown(static_cast<int>(i))));
            seen[i].insert(lit);
        }
    };
    const float start = lights->clock;
    for (float t = 0.0f; t <= cycle; t += 0.5f) {
        lights->clock = start + t;
        frames(1);
        check();
    }
    for (int step = 0; step < 30; ++step) {
        frames(7);
        check();
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].size(), 2u) << "head " << i << " never changed";
}

TEST_F(CitySceneTest, TheMiniMapDrawsOnlyItsOwnPlan) {
    ASSERT_TRUE(packages::MiniMap::instance);
    EXPECT_EQ(packages::MiniMap::instance->cullingMask, packages::MiniMap::kMapLayerMask);
    int plan = 0;
    for (engine::MeshRenderer* r : GameObject::find("City")->getComponentsInChildren<engine::MeshRenderer>())
        if (r->gameObject().layer() == packages::MiniMap::kMapLayer) ++plan;
    EXPECT_EQ(plan, static_cast<int>(model().mapBatches.size()));
    EXPECT_GT(plan, 0);
}

TEST_F(CitySceneTest, TheWholeCityDrawsInAFewHundredBatches) {
    int still = 0, near = 0;
    for (engine::MeshRenderer* r :
         GameObject::find("City")->getComponentsInChildren<engine::MeshRenderer>()) {
        if (r->gameObject().layer() == packages::MiniMap::kMapLayer) continue;
        if (r->gameObject().transform().parent() != &GameObject::find("City")->transform()) continue;
        ++still;
        if (r->drawDistance > 0.0f) ++near;
    }
    EXPECT_EQ(still, static_cast<int>(model().batches.size() + model().smallBatches.size()));
    EXPECT_LT(still, 400);
    EXPECT_EQ(near, static_cast<int>(model().smallBatches.size()));
    EXPECT_GT(near, 0);
}

} // namespace
