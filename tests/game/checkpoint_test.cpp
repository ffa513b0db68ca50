// Mission content parts: a checkpoint route handing the mission icon along, and the mission-6 spawner.
#include "MissionWorld.h"
#include "game/missions/CheckPoint.h"
#include "game/missions/Mission_6.h"
#include "packages/minimap/MiniMapItem.h"

#include <gtest/gtest.h>

using engine::GameObject;
using missiontest::MissionWorld;
using missiontest::PlatformAndStore;

namespace {

struct Route {
    game::CheckPoint* route;
    // Runs parallel to items: the same index in both means the same checkpoint.
    std::vector<GameObject*> points;
    std::vector<packages::MiniMapItem*> items;
    GameObject* finish;
    packages::MiniMapItem* finishItem;
    GameObject* icon;
};

// A route of `count` checkpoints as a template holds one: entry 1 active and carrying the icon, the
// later entries and the finish inactive.
Route makeRoute(int count) {
    Route r;
    GameObject* root = GameObject::create("Route");
    r.route = root->addComponent<game::CheckPoint>();
    r.icon = GameObject::create("CheckpointIcon");
    for (int i = 0; i < count; ++i) {
        GameObject* p = GameObject::create("Checkpoint" + std::to_string(i), &root->transform());
        p->setTag("Checkpoint");
        r.items.push_back(p->addComponent<packages::MiniMapItem>());
        // With four checkpoints, entries 0 and 1 start active and entries 2 and 3 inactive.
        p->setActive(i <= 1);
        r.points.push_back(p);
        r.route->checkPoints.emplace_back(p);
    }
    // Needs a count of at least 2, since entry 1 is the one that carries the icon.
    r.items[1]->cacheItem = r.icon;
    r.finish = GameObject::create("Finish", &root->transform());
    r.finishItem = r.finish->addComponent<packages::MiniMapItem>();
    r.finish->setActive(false);
    r.route->FinishPoint = r.finish;
    return r;
}

TEST(CheckPointRoute, FourCheckpointsThreeCallsReachTheFinishWithTheControllersIcon) {
    PlatformAndStore platform;
    MissionWorld world;
    // The controller's icon is a different object from the route's, so the check at the finish can
    // tell which of the two was handed over.
    world.ui->cacheItem = world.cacheItem;
    Route r = makeRoute(4);
    world.frame();
    EXPECT_EQ(r.route->current, 1);

    struct Step {
        int hidden, shown; // shown -1: the finish
    };
    // Each call hides the entry at current and shows the following one. Current goes from 1 to 2,
    // then 3, then 4; with four checkpoints there is no entry 4, so the third call shows the
    // finish.
    for (const Step& s : {Step{1, 2}, Step{2, 3}, Step{3, -1}}) {
        r.route->nextCheckpoint();
        EXPECT_FALSE(r.points[static_cast<std::size_t>(s.hidden)]->activeSelf()) << "entry " << s.hidden;
        if (s.shown >= 0) {
            EXPECT_TRUE(r.points[static_cast<std::size_t>(s.shown)]->activeSelf()) << "entry " << s.shown;
            EXPECT_EQ(r.items[static_cast<std::size_t>(s.shown)]->cacheItem.get(), r.icon)
                << "the icon moves on";
            EXPECT_FALSE(r.finish->activeSelf());
        } else {
            EXPECT_TRUE(r.finish->activeSelf());
            EXPECT_EQ(r.finishItem->cacheItem.get(), world.cacheItem)
                << "the finish takes the controller's icon";
        }
        EXPECT_TRUE(r.points[0]->activeSelf()) << "entry 0 is never touched";
    }
    EXPECT_EQ(r.route->current, 4);

    // Past the finish the route keeps counting and shows the finish again.
    r.finish->setActive(false);
    // The finish was hidden by hand just before, so finding it active afterwards proves that this
    // call showed it.
    r.route->nextCheckpoint();
    EXPECT_EQ(r.route->current, 5);
    EXPECT_TRUE(r.finish->activeSelf());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(r.points[static_cast<std::size_t>(i)]->activeSelf());
}

// Spawned enemies carry this template name followed by "(Clone)", which is how they are counted
// below.
constexpr const char* kEnemy = "MissionTest.Enemy";

struct Spawner {
    game::Mission_6* spawner;
    // World positions as they were at building time. The points are children of the spawner and
    // move with it, so their original places have to be kept apart.
    std::vector<glm::vec3> pointPositions;
};

Spawner makeSpawner() {
    missiontest::addEmptyTemplate(kEnemy);
    engine::Engine::BuildScope build;
    GameObject* root = GameObject::create("Mission6Content");
    // Away from the origin, so that local and world positions differ: point 2 is local (30, 0, -3)
    // and world (35, 0, 2).
    root->transform().setPosition({5.0f, 0.0f, 5.0f});
    Spawner s;
    s.spawner = root->addComponent<game::Mission_6>();
    for (int i = 0; i < 4; ++i) {
        GameObject* p = GameObject::create("Point" + std::to_string(i), &root->transform());
        p->transform().setLocalPosition({10.0f * static_cast<float>(i + 1), 0.0f, -3.0f});
        // Every point faces another way (0, 90, 180 and 270 degrees), so an enemy's yaw tells
        // which point it was spawned at.
        p->transform().setLocalEulerAngles({0.0f, 90.0f * static_cast<float>(i), 0.0f});
        s.spawner->points.emplace_back(p);
        s.pointPositions.push_back(p->transform().position());
    }
    s.spawner->Enemy = {kEnemy};
    return s;
}

int liveEnemies(const engine::Engine& engine) {
    int n = 0;
    // Skips objects that are destroyed but still listed, and the full name keeps anything but
    // clones of the template out of the count.
    for (auto& go : engine.objects())
        if (go->isAlive() && go->name() == std::string(kEnemy) + "(Clone)") ++n;
    return n;
}

TEST(Mission6Spawner, KeepsOneEnemyAliveTheFirstMovingWithTheSpawnerLaterOnesNot) {
    PlatformAndStore platform;
    engine::Engine engine;
    // The draws are queued before the first frame, so the three spawns take points 2, 1 and 3 in
    // that order.
    engine::Random::queueNext(0, 3, 2);
    engine::Random::queueNext(0, 3, 1);
    engine::Random::queueNext(0, 3, 3);
    Spawner s = makeSpawner();
    engine.frame(0.02f);

    GameObject* first = s.spawner->enemy.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().parent(), &s.spawner->transform());
    EXPECT_EQ(first->transform().position(), s.pointPositions[2]);
    EXPECT_NEAR(first->transform().eulerAngles().y, 180.0f, 1e-3f);
    // A move of 20 along z takes the enemy from (35, 0, 2) to (35, 0, 22), because it is the
    // spawner's child.
    s.spawner->transform().setPosition({5.0f, 0.0f, 25.0f});
    EXPECT_EQ(first->transform().position(), s.pointPositions[2] + glm::vec3(0, 0, 20))
        << "a child moves along";

    for (int i = 0; i < 250; ++i)
        engine.frame(0.02f); // 5 s
    EXPECT_EQ(liveEnemies(engine), 1) << "no replacement while the enemy lives";
    EXPECT_EQ(s.spawner->enemy.get(), first);

    engine::destroy(*first);
    // A single frame is too short for a replacement, so for now no enemy is alive.
    engine.frame(0.02f);
    EXPECT_EQ(liveEnemies(engine), 0);
    // Gives the spawner up to 100 frames of 0.02 s, which is 2 s, and stops as soon as a new enemy
    // is there.
    for (int i = 0; i < 100 && !s.spawner->enemy; ++i)
        engine.frame(0.02f);
    GameObject* second = s.spawner->enemy.get();
    ASSERT_NE(second, nullptr) << "replaced within 2 s";
    EXPECT_EQ(second->transform().parent(), nullptr);
    // Read afresh because the spawner has moved: point 1 now stands at (25, 0, 22), not at its
    // stored (25, 0, 2). The copy also keeps this place for the check after the next move.
    const glm::vec3 point1 = s.spawner->points[1]->transform().position();
    EXPECT_EQ(second->transform().position(), point1);
    EXPECT_NEAR(second->transform().eulerAngles().y, 90.0f, 1e-3f);
    s.spawner->transform().setPosition({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(second->transform().position(), point1) << "later enemies stand on their own";

    engine::destroy(*second);
    // 101 frames are 2.02 s, one frame more than the wait allowed for the second enemy.
    for (int i = 0; i < 101; ++i)
        engine.frame(0.02f);
    ASSERT_TRUE(s.spawner->enemy);
    EXPECT_EQ(s.spawner->enemy->transform().position(), s.spawner->points[3]->transform().position());
    EXPECT_EQ(liveEnemies(engine), 1);
}

TEST(Mission6Spawner, HidingTheContentStopsTheSpawning) {
    PlatformAndStore platform;
    engine::Engine engine;
    // No draws are queued here, so the enemy may appear at any of the points and its position is
    // not checked.
    Spawner s = makeSpawner();
    engine.frame(0.02f);
    ASSERT_TRUE(s.spawner->enemy);
    // Hidden before the enemy is destroyed, so the spawner is already inactive when the place
    // falls empty.
    s.spawner->gameObject().setActive(false);
    engine::destroy(s.spawner->enemy.get());
    // 300 frames are 6 s, three times the wait within which an active spawner replaces its enemy.
    for (int i = 0; i < 300; ++i)
        engine.frame(0.02f);
    EXPECT_EQ(liveEnemies(engine), 0);
}

} // namespace
