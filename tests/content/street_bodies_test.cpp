// The street people's bodies in the play scene: the whole skeleton, legs that swing as a person walks, a
// death that drops the body as a ragdoll onto the city's ground until it is removed, and animation
// parameters that all exist for what the game writes in a fight.
#include "StreetFixture.h"
#include "content/people/PersonStride.h"
#include "content/playarea/StreetPeople.h"
#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/AICharacterControl.h"
#include "game/combat/ChangeGun.h"
#include "packages/character/HumanoidPose.h"
#include "packages/character/HumanoidSkeleton.h"
#include "packages/character/Ragdoll.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace {

using content::StreetPeople;
using engine::GameObject;
using game::AICharacterControl;
using packages::Ragdoll;

class StreetBodies : public content_test::StreetFixture {
protected:
    // The city's ground under a person's feet (from inside its own capsule, which the ray does not see).
    float groundUnder(glm::vec3 p) {
        auto hit =
            engine::Physics::raycast(p + glm::vec3(0, 0.3f, 0), {0, -1, 0}, 5.0f,
                                     engine::Physics::kDefaultRaycastLayers, engine::QueryTriggers::Ignore);
        EXPECT_TRUE(hit.has_value());
        return hit ? hit->point.y : p.y;
    }
};

engine::Transform* findBone(engine::Transform& t, const char* name) {
    for (engine::Transform* c : t.children()) {
        if (c->gameObject().name() == name) return c;
        if (engine::Transform* found = findBone(*c, name)) return found;
    }
    return nullptr;
}

// The lowest point of any of the ragdoll's shapes.
float lowestPoint(const Ragdoll& r) {
    float low = 1e9f;
    for (int p = 0; p < Ragdoll::kPartCount; ++p) {
        const engine::Rigidbody* body = r.body(static_cast<Ragdoll::Part>(p));
        const engine::Transform& t = body->transform();
        for (auto* box : body->gameObject().getComponents<engine::BoxCollider>()) {
            const glm::vec3 h = box->size() * 0.5f;
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 c(corner & 1 ? h.x : -h.x, corner & 2 ? h.y : -h.y, corner & 4 ? h.z : -h.z);
                low = std::min(low, t.transformPoint(box->center() + c).y);
            }
        }
        for (auto* cap : body->gameObject().getComponents<engine::CapsuleCollider>()) {
            const float half = cap->height() * 0.5f - cap->radius();
            for (float end : {-half, half})
                low = std::min(low, t.transformPoint(cap->center() + glm::vec3(0, end, 0)).y - cap->radius());
        }
    }
    return low;
}

float widestJointGap(const Ragdoll& r) {
    float gap = 0;
    for (int p = 1; p < Ragdoll::kPartCount; ++p) {
        const engine::Joint* j = r.joint(static_cast<Ragdoll::Part>(p));
        const glm::vec3 mine = j->transform().transformPoint(j->anchor());
        const glm::vec3 theirs = j->connectedBody()->transform().transformPoint(j->connectedAnchor());
        gap = std::max(gap, glm::distance(mine, theirs));
    }
    return gap;
}

TEST_F(StreetBodies, AStreetPersonHasTheWholeSkeletonAndSwingsItsLegsAsItWalks) {
    open();
    GameObject* p = spawn(StreetPeople::kCitizen, {0.0f, 0.0f, 12.0f});
    ASSERT_NE(p, nullptr);
    engine::Transform* body = nullptr;
    for (engine::Transform* c : p->transform().children())
        if (c->gameObject().name() == "Body") body = c;
    ASSERT_NE(body, nullptr);
    for (int b = 0; b < packages::kHumanoidBoneCount; ++b)
        EXPECT_NE(findBone(*body, packages::HumanoidSkeleton::name(b)), nullptr)
            << packages::HumanoidSkeleton::name(b);
    auto* pose = p->getComponent<packages::HumanoidPose>();
    ASSERT_NE(pose, nullptr);
    auto* stride = p->getComponent<content::people::PersonStride>();
    ASSERT_NE(stride, nullptr);
    engine::Transform* thigh = findBone(*body, "UpperLeg.L");
    ASSERT_NE(thigh, nullptr);

    // Wandering off along the pavement: the thigh swings forwards and back as the person goes.
    const glm::vec3 start = p->transform().position();
    float lowest = 1e9f, highest = -1e9f, fastest = 0.0f;
    for (int i = 0; i < 480; ++i) {
        frames(1);
        const glm::vec3 knee = glm::inverse(p->transform().rotation()) *
                               (findBone(*body, "LowerLeg.L")->position() - thigh->position());
        const float swing = std::atan2(knee.z, -knee.y);
        lowest = std::min(lowest, swing);
        highest = std::max(highest, swing);
        fastest = std::max(fastest, stride->speed());
    }
    const float walked = glm::distance(start, p->transform().position());
    EXPECT_GT(walked, 1.5f) << "walked off";
    EXPECT_GT(glm::degrees(highest - lowest), 20.0f) << "the legs swing";
    EXPECT_GT(fastest, 0.5f) << "the pose is told the pace it goes at";
    EXPECT_FLOAT_EQ(pose->groundSpeed, stride->speed());
}

TEST_F(StreetBodies, AShotPersonFallsAsARagdollOnTheGroundAndIsRemovedAfterThreeSeconds) {
    open();
    GameObject* p = spawn(StreetPeople::kCitizen, {0.0f, 0.0f, 10.0f});
    ASSERT_NE(p, nullptr);
    frames(30);
    auto* ai = p->getComponent<AICharacterControl>();
    auto* ragdoll = p->getComponent<Ragdoll>();
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_TRUE(ai->playerRoot);
    EXPECT_EQ(&ragdoll->partsRoot(), ai->playerRoot.get()) << "the switch walks the ragdoll's parts";
    EXPECT_TRUE(ai->playerRoot->gameObject().getComponentsInChildren<engine::Rigidbody>(true).empty())
        << "no bodies for the physics to step while the person lives";
    const engine::Ref<GameObject> person = p;
    const std::size_t moneyBefore = GameObject::findGameObjectsWithTag("Money").size();

    const float ground = groundUnder(person->transform().position());
    ai->deadAfterBullet(100);
    EXPECT_TRUE(ragdoll->isActive());
    const auto parts = ai->playerRoot->gameObject().getComponentsInChildren<engine::Rigidbody>(true);
    ASSERT_EQ(parts.size(), static_cast<std::size_t>(Ragdoll::kPartCount));
    for (auto* b : parts)
        EXPECT_FALSE(b->isKinematic());
    for (auto* c : ai->playerRoot->gameObject().getComponentsInChildren<engine::Collider>(true))
        EXPECT_TRUE(c->enabled());
    EXPECT_FALSE(p->getComponent<packages::HumanoidPose>()->enabled()) << "the bones are the ragdoll's";
    frames(1);
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Money").size(), moneyBefore + 1) << "the drop";

    // Through the fall, then lying still in the last half second before the removal.
    float fallLow = 1e9f, fallGap = 0.0f, stillLow = 1e9f, stillGap = 0.0f;
    glm::vec3 stillFrom(0.0f);
    for (int i = 0; i < 174; ++i) { // 2.9 s
        frames(1);
        ASSERT_TRUE(person);
        const bool still = i >= 144;
        (still ? stillLow : fallLow) = std::min(still ? stillLow : fallLow, lowestPoint(*ragdoll) - ground);
        (still ? stillGap : fallGap) = std::max(still ? stillGap : fallGap, widestJointGap(*ragdoll));
        if (i == 144) stillFrom = ragdoll->centreOfMass();
    }
    // Landing, no part is in the ground by more than a contact's give.
    EXPECT_GT(fallLow, -0.03f);
    EXPECT_LT(fallGap, 0.12f) << "the joints hold";
    EXPECT_GT(stillLow, -0.02f) << "lying on the ground, not in it";
    EXPECT_LT(stillGap, 0.02f);
    EXPECT_LT(glm::distance(stillFrom, ragdoll->centreOfMass()), 0.05f) << "at rest";
    EXPECT_LT(ragdoll->centreOfMass().y - ground, 0.35f) << "lying down";
    frames(10); // past 3 s
    EXPECT_FALSE(person) << "removed";
}

TEST_F(StreetBodies, EveryLookOfPasserByLandsWithNoLimbInTheGround) {
    // A row of passers-by, each drawn with a look of its own, shot together: tall and short, slim and broad
    // land alike (the bodies are sized from the skeleton each look builds).
    open();
    struct Body {
        engine::Ref<GameObject> person;
        Ragdoll* ragdoll = nullptr;
        float ground = 0.0f, low = 1e9f;
        glm::vec3 stillFrom{0.0f};
    };
    std::vector<Body> row(8);
    for (std::size_t k = 0; k < row.size(); ++k) {
        GameObject* p = spawn(StreetPeople::kCitizen, {2.5f * static_cast<float>(k) - 8.75f, 0.0f, 10.0f});
        ASSERT_NE(p, nullptr);
        row[k].person = p;
        row[k].ragdoll = p->getComponent<Ragdoll>();
    }
    frames(30);
    for (Body& b : row) {
        ASSERT_TRUE(b.person);
        b.ground = groundUnder(b.person->transform().position());
        b.person->getComponent<AICharacterControl>()->deadAfterBullet(100);
        ASSERT_TRUE(b.ragdoll->isActive());
    }
    for (int i = 0; i < 174; ++i) { // 2.9 s, before the removal
        frames(1);
        for (Body& b : row) {
            ASSERT_TRUE(b.person);
            b.low = std::min(b.low, lowestPoint(*b.ragdoll) - b.ground);
            if (i == 144) b.stillFrom = b.ragdoll->centreOfMass();
        }
    }
    for (std::size_t k = 0; k < row.size(); ++k) {
        const Body& b = row[k];
        SCOPED_TRACE(testing::Message() << "passer-by " << k);
        // The looks are drawn at random, so which bodies come up differs with what ran before: a broad one
        // landing on a shoulder box sinks a little further for a frame than the single body above.
        EXPECT_GT(b.low, -0.04f);
        EXPECT_LT(glm::distance(b.stillFrom, b.ragdoll->centreOfMass()), 0.05f) << "at rest";
        EXPECT_LT(b.ragdoll->centreOfMass().y - b.ground, 0.35f) << "lying down";
        std::cout << "passer-by " << k << ": deepest " << b.low << "\n";
    }
}

TEST_F(StreetBodies, ARunOverPersonFallsWithTheVehiclesPush) {
    open();
    GameObject* p = spawn(StreetPeople::kCitizen, {0.0f, 0.0f, 10.0f});
    ASSERT_NE(p, nullptr);
    frames(10);
    auto* ragdoll = p->getComponent<Ragdoll>();
    // A heavy box tagged as a vehicle, coming from the side at 12 m/s.
    GameObject* car = GameObject::create("Car");
    car->setTag("Vehicle");
    car->transform().setPosition(p->transform().position() + glm::vec3(-2.2f, 0.9f, 0.0f));
    car->addComponent<engine::BoxCollider>()->setSize({2.0f, 1.4f, 4.0f});
    auto* carBody = car->addComponent<engine::Rigidbody>();
    carBody->setMass(1200.0f);
    carBody->setUseGravity(false);
    frames(1);
    carBody->setVelocity({12.0f, 0.0f, 0.0f});
    for (int i = 0; i < 60 && !ragdoll->isActive(); ++i)
        frames(1);
    ASSERT_TRUE(ragdoll->isActive()) << "run over";
    const glm::vec3 hips = ragdoll->body(Ragdoll::Hips)->velocity();
    EXPECT_GT(hips.x, 2.0f) << "thrown the way the car went";
    // A new scene while the body lies there takes it away with everything else.
    const engine::Ref<GameObject> body = p;
    engine_->loadSceneNow("Playarea");
    frames(2);
    EXPECT_FALSE(body);
}

TEST_F(StreetBodies, EveryParameterTheGameWritesInAFightExists) {
    open();
    const std::size_t mark = engine::Debug::lines().size();
    auto* guns = game::ChangeGun::instance.get();
    ASSERT_NE(guns, nullptr);
    GameObject* brawler = spawn(StreetPeople::kBrawler, {0.0f, 0.0f, 2.0f});
    GameObject* gunman = spawn(StreetPeople::kGunman, {3.0f, 0.0f, 14.0f});
    spawn(StreetPeople::kPolice, {-3.0f, 0.0f, 14.0f});
    spawn(StreetPeople::kCitizen, {0.0f, 0.0f, 8.0f});
    ASSERT_NE(brawler, nullptr);
    ASSERT_NE(gunman, nullptr);
    frames(2);
    brawler->getComponent<AICharacterControl>()->deadAfterBullet(1);
    for (int blow = 0; blow < 4; ++blow) {
        if (blow % 2 == 0) {
            guns->PunchDown("Punch");
            guns->Attack_No(1);
        } else {
            guns->KickDown("Kick");
            guns->Attack_No(2);
        }
        frames(100);
    }
    frames(120);
    EXPECT_FALSE(engine::Debug::contains("does not exist", mark));
    EXPECT_FALSE(engine::Debug::contains("' is a ", mark));
}

} // namespace
