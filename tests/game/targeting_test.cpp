// The player's automatic targeting with real Bullet triggers and a real camera: enemies gathered by the
// volume around the player, the nearest one the camera sees chosen (the first to enter on a tie), the
// lock from the fire control and each way it is let go, the marker on a vehicle turning red on lock and
// becoming the gun's target, and the marker's scale following the distance.
#include "combat_fixture.h"

#include "engine/core/Template.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/AICharacterControl.h"
#include "game/combat/AddNearestEnemy.h"
#include "game/combat/CrossIndication.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponManager.h"
#include "game/vehicles/CarComponents.h"

#include <glm/geometric.hpp>

using combat_test::CombatTest;
using engine::GameObject;
using game::CrossIndication;
using game::GetNearestEnemy;
using glm::vec3;

namespace {

// A marker like the scene's: a blue look shown and a red one hidden.
const engine::TemplateRegistration testCross("TargetingTestCross", [] {
    GameObject* marker = GameObject::create("TargetingTestCross");
    marker->setTag("Cross");
    auto* indication = marker->addComponent<CrossIndication>();
    indication->blue = GameObject::create("Blue", &marker->transform());
    GameObject* red = GameObject::create("Red", &marker->transform());
    red->setActive(false);
    indication->red = red;
    return marker;
});

class TargetingTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        CrossIndication::target = false;
        CrossIndication::distance = 0.0f;
        game::AddNearestEnemy::nearestEnemy = "Human";

        GameObject* camera = GameObject::create("Camera");
        camera->setTag("MainCamera");
        camera->transform().setPosition({0.0f, 2.0f, -6.0f});
        cam = camera->addComponent<engine::Camera>();
        cam->setAspect(16.0f / 9.0f);

        player = GameObject::create("Player");
        player->setTag("Player");
        nearest = player->addComponent<GetNearestEnemy>();
        nearest->cam = cam;
        manager = player->addComponent<game::WeaponManager>();
        nearest->weaponManager = manager;
        gun = GameObject::create("Gun", &player->transform())->addComponent<game::WeaponGeneric>();
        gun->isFPS = false;

        GameObject* volume = GameObject::create("Reach", &player->transform());
        volume->addComponent<engine::SphereCollider>()->setRadius(12.0f);
        volume->getComponent<engine::SphereCollider>()->setIsTrigger(true);
        auto* carrier = volume->addComponent<engine::Rigidbody>();
        carrier->setIsKinematic(true);
        volume->addComponent<game::AddNearestEnemy>();
    }
    void TearDown() override {
        CrossIndication::target = false;
        game::AddNearestEnemy::nearestEnemy = "Human";
        CombatTest::TearDown();
    }
    // A street person with a body to be touched and a look to be seen.
    GameObject* person(const char* name, vec3 at) {
        GameObject* p = GameObject::create(name);
        p->setTag("Human");
        p->transform().setPosition(at);
        p->addComponent<engine::CapsuleCollider>()->setCenter({0.0f, 1.0f, 0.0f});
        p->addComponent<game::AICharacterControl>();
        GameObject* look = GameObject::create("Look", &p->transform());
        look->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
        look->addComponent<engine::MeshRenderer>()->mesh = engine::Mesh::box({0.6f, 2.0f, 0.4f});
        return p;
    }
    GameObject* car(vec3 at) {
        GameObject* c = GameObject::create("Car");
        c->transform().setPosition(at);
        GameObject* shell = GameObject::create("Shell", &c->transform());
        shell->setTag("Vehicle");
        shell->addComponent<engine::CapsuleCollider>()->setCenter({0.0f, 1.0f, 0.0f});
        shell->addComponent<engine::MeshRenderer>()->mesh = engine::Mesh::box({2.0f, 1.4f, 4.0f});
        c->addComponent<game::CarComponents>()->cross = {"TargetingTestCross"};
        return c;
    }
    engine::Transform* chosen() const { return nearest->nearestEnemy.get(); }

    engine::Camera* cam = nullptr;
    GameObject* player = nullptr;
    GetNearestEnemy* nearest = nullptr;
    game::WeaponManager* manager = nullptr;
    game::WeaponGeneric* gun = nullptr;
};

TEST_F(TargetingTest, WithNoEnemyNearTheManagerMayFireEveryFrame) {
    for (int i = 0; i < 5; ++i) {
        manager->isTarget = false;
        frames(1);
        EXPECT_TRUE(manager->isTarget);
    }
    EXPECT_EQ(chosen(), nullptr);
}

TEST_F(TargetingTest, TheNearestVisibleEnemyIsChosenAndFiringLocksIt) {
    GameObject* far = person("Far", {1.0f, 0.0f, 9.0f});
    GameObject* nearButBehind = person("Behind", {0.0f, 0.0f, -9.0f}); // behind the camera
    GameObject* nearer = person("Near", {-2.0f, 0.0f, 5.0f});
    frames(2);
    EXPECT_EQ(nearest->enemies.size(), 3u);
    EXPECT_EQ(nearest->inViewEnemies.size(), 2u);
    EXPECT_EQ(chosen(), &nearer->transform());
    EXPECT_FLOAT_EQ(nearest->distance, 29.0f) << "squared";
    EXPECT_FALSE(manager->isTarget) << "chosen, not locked: the manager may not fire";

    nearest->ShootDown(true);
    EXPECT_TRUE(CrossIndication::target);
    frames(1);
    EXPECT_TRUE(manager->isTarget);
    const vec3 f = player->transform().forward();
    EXPECT_NEAR(glm::dot(f, glm::normalize(vec3(-2.0f, 0.0f, 5.0f))), 1.0f, 1e-4f) << "faces it";

    // While locked the choice holds, even with a nearer one in view.
    GameObject* nearest2 = person("Nearest", {0.5f, 0.0f, 2.0f});
    frames(2);
    EXPECT_EQ(chosen(), &nearer->transform());
    nearest->ShootDown(false);
    frames(1);
    EXPECT_EQ(chosen(), &nearest2->transform());
    (void)far;
    (void)nearButBehind;
}

TEST_F(TargetingTest, OnATieTheFirstToEnterIsChosen) {
    for (bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left first" : "right first");
        GameObject* a = person("A", {leftFirst ? -3.0f : 3.0f, 0.0f, 4.0f});
        frames(2);
        GameObject* b = person("B", {leftFirst ? 3.0f : -3.0f, 0.0f, 4.0f});
        frames(2);
        ASSERT_EQ(nearest->inViewEnemies.size(), 2u);
        EXPECT_EQ(chosen(), &a->transform());
        engine::destroy(a);
        engine::destroy(b);
        frames(2);
        EXPECT_EQ(chosen(), nullptr) << "a destroyed enemy drops out of the lists";
        EXPECT_TRUE(nearest->enemies.empty());
    }
}

TEST_F(TargetingTest, ADeathReportedAloneDropsTheChoiceAtOnceAndTheLockHalfASecondLater) {
    GameObject* victim = person("Victim", {0.0f, 0.0f, 4.0f});
    GameObject* other = person("Other", {2.0f, 0.0f, 6.0f});
    frames(2);
    ASSERT_EQ(chosen(), &victim->transform());
    nearest->ShootDown(true);
    frames(1);
    nearest->checkDeadEnemy(&victim->transform());
    EXPECT_EQ(chosen(), nullptr);
    EXPECT_FALSE(manager->isTarget);
    EXPECT_EQ(nearest->enemies.size(), 1u);
    EXPECT_TRUE(CrossIndication::target);
    frames(20); // 0.4 s: still locked, nothing new chosen
    EXPECT_TRUE(CrossIndication::target);
    EXPECT_EQ(chosen(), nullptr);
    frames(6); // past 0.5 s
    EXPECT_FALSE(CrossIndication::target);
    frames(1);
    EXPECT_EQ(chosen(), &other->transform());
}

TEST_F(TargetingTest, ALockedEnemyThatLeavesTheVolumeLeavesBothListsButTheLockStays) {
    GameObject* runner = person("Runner", {0.0f, 0.0f, 5.0f});
    frames(2);
    nearest->ShootDown(true);
    frames(1);
    ASSERT_EQ(chosen(), &runner->transform());
    runner->transform().setPosition({0.0f, 0.0f, 40.0f});
    frames(2);
    EXPECT_TRUE(nearest->enemies.empty());
    EXPECT_TRUE(nearest->inViewEnemies.empty());
    EXPECT_EQ(chosen(), nullptr);
    EXPECT_TRUE(manager->isTarget);
    EXPECT_TRUE(CrossIndication::target) << "only a writer of the lock clears it";
}

TEST_F(TargetingTest, AVehicleGetsAMarkerThatTurnsRedOnLockAndBecomesTheGunsTarget) {
    game::AddNearestEnemy::nearestEnemy = "Vehicle";
    GameObject* c = car({1.0f, 0.0f, 6.0f});
    frames(2);
    ASSERT_EQ(nearest->enemies.size(), 1u);
    EXPECT_EQ(nearest->enemies[0].get(), &c->transform()) << "the whole vehicle, not the part touched";
    ASSERT_EQ(chosen(), &c->transform());
    ASSERT_TRUE(nearest->cross);
    engine::Transform& marker = *nearest->cross;
    EXPECT_EQ(marker.parent(), &c->transform());
    EXPECT_NEAR(glm::distance(marker.localPosition(), vec3(0.0f, 1.2f, 0.0f)), 0.0f, 1e-4f);
    auto* indication = marker.gameObject().getComponent<CrossIndication>();
    ASSERT_NE(indication, nullptr);
    frames(1);
    EXPECT_TRUE(indication->blue->activeSelf());
    EXPECT_FALSE(indication->red->activeSelf());
    EXPECT_FLOAT_EQ(CrossIndication::distance, nearest->distance);
    EXPECT_EQ(gun->target.get(), nullptr);

    nearest->ShootDown(true);
    frames(2);
    EXPECT_TRUE(indication->red->activeSelf());
    EXPECT_FALSE(indication->blue->activeSelf());
    EXPECT_EQ(gun->target.get(), &marker) << "every shot goes to the locked vehicle";
    nearest->ShootDown(false);
    frames(2);
    EXPECT_TRUE(indication->blue->activeSelf());
    EXPECT_FALSE(indication->red->activeSelf());

    // Out of view, unlocked: nothing is chosen and the manager may fire; the marker waits on the car
    // for the next choice.
    cam->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    frames(2);
    EXPECT_EQ(chosen(), nullptr);
    EXPECT_TRUE(manager->isTarget);
    EXPECT_TRUE(nearest->cross);

    // Locked, then gone from the volume: the marker goes with the choice.
    cam->transform().setEulerAngles({0.0f, 0.0f, 0.0f});
    frames(2);
    ASSERT_EQ(chosen(), &c->transform());
    nearest->ShootDown(true);
    frames(1);
    c->transform().setPosition({0.0f, 0.0f, 60.0f});
    frames(2);
    EXPECT_EQ(chosen(), nullptr);
    EXPECT_FALSE(nearest->cross);
    EXPECT_FALSE(gun->target) << "the destroyed marker counts as no target";
    EXPECT_TRUE(manager->isTarget);
}

TEST_F(TargetingTest, AStreetPersonsMarkerComesFromItsOwnTemplateWhenItHasOne) {
    // Until the street people make markers, a chosen person simply has none, and the choice still rules
    // the manager.
    person("Someone", {0.0f, 0.0f, 4.0f});
    frames(2);
    ASSERT_TRUE(chosen());
    EXPECT_FALSE(nearest->cross);
    EXPECT_FALSE(manager->isTarget);
    // A marker that exists is moved over whoever is chosen.
    GameObject* marker = engine::instantiate("TargetingTestCross");
    nearest->cross = &marker->transform();
    frames(1);
    EXPECT_EQ(marker->transform().parent(), chosen());
    EXPECT_NEAR(marker->transform().localPosition().y, 1.2f, 1e-4f);
}

// Within 10 m (100 square metres) the marker heads for d / 100 but stops shrinking at 0.3 or below;
// further off it grows back toward full size.
TEST_F(TargetingTest, TheMarkerScaleFollowsTheDistanceRule) {
    GameObject* marker = engine::instantiate("TargetingTestCross");
    auto* indication = marker->getComponent<CrossIndication>();
    frames(1);
    ASSERT_TRUE(indication->player);
    struct Step {
        float squared;
        int frames;
        float expectNewScale;
        float minScale, maxScale;
    };
    const Step steps[] = {
        {25.0f, 400, 0.25f, 0.28f, 0.3f},  // 5 m: heads for 0.25, held once at 0.3 or under
        {144.0f, 400, 0.25f, 0.99f, 1.0f}, // 12 m: back toward 1 (newScale is left as it was)
        {81.0f, 1, 0.81f, 0.98f, 1.0f},    // 9 m: heads for 0.81, a frame's share of the way
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.squared);
        CrossIndication::distance = s.squared;
        frames(s.frames);
        EXPECT_NEAR(indication->newScale.x, s.expectNewScale, 1e-5f);
        const vec3 scale = marker->transform().localScale();
        EXPECT_GE(scale.x, s.minScale);
        EXPECT_LE(scale.x, s.maxScale + 1e-5f);
        EXPECT_NEAR(scale.y, scale.x, 1e-4f);
    }
    // It faces the camera.
    const vec3 toCamera = glm::normalize(indication->player->position() - marker->transform().position());
    EXPECT_NEAR(glm::dot(marker->transform().forward(), toCamera), 1.0f, 1e-4f);
    // Wherever it starts and whatever the distance, it stays a scale: uniform scales differ only in
    // length, and turning one into another must not break down into no number at all.
    int broken = 0;
    for (int i = 0; i < 400; ++i) {
        const float start = 0.31f + 0.69f * static_cast<float>(i) / 400.0f;
        marker->transform().setLocalScale(vec3(start));
        CrossIndication::distance = static_cast<float>(i % 150);
        frames(1);
        const vec3 scale = marker->transform().localScale();
        if (!(std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z))) ++broken;
    }
    EXPECT_EQ(broken, 0);
}

} // namespace
