// The player's blows and the joystick's edges in the play scene, driven through the real engine: one
// blow at a time (a punch or a stab holds the fists for 1 s, a kick for 1.5 s), the knife only in
// hand, and a drag that starts and ends the walk, lets go of the lock and holds the camera still.
#include "content/playarea/ShootControl.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "game/characters/AICharacterControl.h"
#include "game/characters/ActionTrigger.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/CrossIndication.h"
#include "game/combat/GetNearestEnemy.h"
#include "packages/character/MainPlayer.h"
#include "packages/joystick/Joystick.h"
#include "packages/vehicles/PlayerFollowCamera.h"

#include "tests/content/PlayAreaFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using game::ChangeGun;
using game::CrossIndication;

class PlayerMeleeTest : public content_test::PlayAreaFixture {
protected:
    ChangeGun& load() {
        engine::Prefs::setInt("PISTOL_PURCHASE", 1);
        engine::Prefs::setInt("PISTOL_AMO", 36);
        engine_->loadSceneNow("Playarea");
        frames(2);
        EXPECT_TRUE(ChangeGun::instance);
        return *ChangeGun::instance;
    }
    engine::Animator& animator() { return *packages::MainPlayer::instance->animator; }
    packages::PlayerFollowCamera& camera() {
        return *GameObject::findWithTag("MainCamera")->getComponent<packages::PlayerFollowCamera>();
    }
    // Whole frames of 1/60 s up to `seconds` after the start.
    void until(float seconds) {
        while (elapsed_ < seconds - 1e-4f) {
            frames(1);
            elapsed_ += kDt;
        }
    }
    float elapsed_ = 0.0f;
};

enum class Blow { Punch, Kick, Knife };

void strike(ChangeGun& guns, Blow b) {
    switch (b) {
    case Blow::Punch:
        guns.PunchDown("Punch");
        break;
    case Blow::Kick:
        guns.KickDown("Kick");
        break;
    case Blow::Knife:
        guns.KnifeAttackDown("Knife");
        break;
    }
}

TEST_F(PlayerMeleeTest, OneBlowAtATimeForItsWholeLength) {
    struct Case {
        const char* what;
        int weapon;
        Blow first;
        Blow second;
        float secondAt; // seconds after the first
        bool secondStarts;
    };
    const Case cases[] = {
        {"punch twice within a second", 0, Blow::Punch, Blow::Punch, 0.6f, false},
        {"punch, then again after it", 0, Blow::Punch, Blow::Punch, 1.05f, true},
        {"kick, then a punch at 1.2 s", 0, Blow::Kick, Blow::Punch, 1.2f, false},
        {"kick, then a punch at 1.6 s", 0, Blow::Kick, Blow::Punch, 1.6f, true},
        {"stab twice within a second", 1, Blow::Knife, Blow::Knife, 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeGun& guns = load();
        elapsed_ = 0.0f;
        while (guns.currentGun < c.weapon)
            guns.RightGun();
        ASSERT_EQ(guns.currentGun, c.weapon);
        strike(guns, c.first);
        EXPECT_TRUE(guns.action);
        until(c.secondAt);
        const bool busy = guns.action;
        strike(guns, c.second);
        EXPECT_EQ(!busy, c.secondStarts);
        const char* param = c.second == Blow::Punch ? "Punch" : c.second == Blow::Kick ? "Kick" : "Knife";
        engine::CapsuleCollider* box = c.second == Blow::Punch  ? guns.handCollider.get()
                                       : c.second == Blow::Kick ? guns.legCollider.get()
                                                                : guns.knifeCollider.get();
        if (c.secondStarts) {
            EXPECT_TRUE(animator().getBool(param));
            EXPECT_TRUE(box->enabled());
        }
        // Everything is off once the last blow is over.
        until(c.secondAt + 1.6f);
        EXPECT_FALSE(guns.action);
        for (auto* b : {guns.handCollider.get(), guns.legCollider.get(), guns.knifeCollider.get()})
            EXPECT_FALSE(b->enabled());
        for (const char* p : {"Punch", "Kick", "Knife"})
            EXPECT_FALSE(animator().getBool(p)) << p;
    }
}

TEST_F(PlayerMeleeTest, TheParameterIsUpForHalfASecondAndTheHitBoxForTheWholeBlow) {
    struct Case {
        Blow blow;
        const char* param;
        float lasts;
    };
    const Case cases[] = {
        {Blow::Punch, "Punch", 1.0f}, {Blow::Kick, "Kick", 1.5f}, {Blow::Knife, "Knife", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        ChangeGun& guns = load();
        elapsed_ = 0.0f;
        if (c.blow == Blow::Knife) guns.RightGun();
        engine::CapsuleCollider* box = c.blow == Blow::Punch  ? guns.handCollider.get()
                                       : c.blow == Blow::Kick ? guns.legCollider.get()
                                                              : guns.knifeCollider.get();
        strike(guns, c.blow);
        until(0.45f);
        EXPECT_TRUE(animator().getBool(c.param));
        until(0.55f);
        EXPECT_FALSE(animator().getBool(c.param));
        EXPECT_TRUE(box->enabled());
        until(c.lasts - 0.05f);
        EXPECT_TRUE(guns.action);
        EXPECT_TRUE(box->enabled());
        until(c.lasts + 0.05f);
        EXPECT_FALSE(guns.action);
        EXPECT_FALSE(box->enabled());
    }
}

TEST_F(PlayerMeleeTest, TheKnifeStabsOnlyInHand) {
    ChangeGun& guns = load();
    for (int weapon : {0, 2}) {
        SCOPED_TRACE(weapon);
        while (guns.currentGun < weapon)
            guns.RightGun();
        ASSERT_EQ(guns.currentGun, weapon);
        guns.KnifeAttackDown("Knife");
        EXPECT_FALSE(guns.action);
        EXPECT_FALSE(guns.knifeCollider->enabled());
        EXPECT_FALSE(animator().getBool("Knife"));
    }
    EXPECT_EQ(guns.knifeCollider->gameObject().name(), "KnifeTrigger");
}

TEST_F(PlayerMeleeTest, TheControlsStrikeWithTheirAttackNumberAndHoldTheJump) {
    ChangeGun& guns = load();
    struct Case {
        const char* button;
        int weapon;
        const char* param;
        int attack;
    };
    const Case cases[] = {
        {"PunchButton", 0, "Punch", 1}, {"KickButton", 0, "Kick", 2}, {"KnifeButton", 1, "Knife", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        while (guns.currentGun < c.weapon)
            guns.RightGun();
        ASSERT_TRUE(GameObject::find(c.button)->getComponent<engine::Button>()->click());
        EXPECT_TRUE(guns.action);
        EXPECT_TRUE(animator().getBool(c.param));
        EXPECT_EQ(animator().getInteger("Attack"), c.attack);
        EXPECT_FALSE(guns.jump->interactable) << "no jumping in the middle of a blow";
        if (c.weapon == 1) {
            EXPECT_FALSE(guns.gunsObject[0]->activeSelf()) << "the knife model is hidden";
        }
        frames(100);
        EXPECT_FALSE(guns.action);
        if (c.weapon == 1) {
            EXPECT_TRUE(guns.gunsObject[0]->activeSelf()) << "and back once the blow is over";
        }
    }
}

TEST_F(PlayerMeleeTest, AJoystickDragWalksBareHandsAndReleasesTheLockAndTheCamera) {
    struct Case {
        int weapon;
        bool walkBefore;
        bool walkWhileDragged;
        bool walkAfter;
    };
    const Case cases[] = {
        {0, false, true, false}, // bare hands: the walk follows the drag
        {1, false, true, false}, // the knife likewise
        {2, true, true, true},   // a firearm: the walk is left as it was, set or not
        {2, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        ChangeGun& guns = load();
        while (guns.currentGun < c.weapon)
            guns.RightGun();
        frames(60); // past the walk pulse of the selection
        animator().setBool("Walk", c.walkBefore);
        guns.Attack_No(1);
        ASSERT_FALSE(guns.jump->interactable);
        CrossIndication::target = true;
        auto* stick = engine_->findObjectOfType<packages::Joystick>();
        engine::InputFeed::pointerDown(5, stick->screenCentre() + glm::vec2(0.0f, stick->screenRadius()));
        frames(2);
        ASSERT_TRUE(packages::Joystick::dragging);
        EXPECT_TRUE(guns.checkJoystick);
        EXPECT_EQ(animator().getBool("Walk"), c.walkWhileDragged);
        EXPECT_FALSE(CrossIndication::target) << "walking lets go of the lock";
        EXPECT_FALSE(camera().rotate) << "the camera holds still";
        EXPECT_EQ(guns.jump->interactable, c.weapon < 2);

        // The lock set again during the drag stays: only the drag's start lets go of it.
        CrossIndication::target = true;
        frames(2);
        EXPECT_TRUE(CrossIndication::target);

        engine::InputFeed::pointerUp(5, stick->screenCentre());
        frames(2);
        EXPECT_FALSE(packages::Joystick::dragging);
        EXPECT_FALSE(guns.checkJoystick);
        EXPECT_EQ(animator().getBool("Walk"), c.walkAfter);
        EXPECT_TRUE(camera().rotate);
        CrossIndication::target = false;
    }
}

// The hit boxes hang on the striking limbs: the fist on the right hand, the foot's on the right foot,
// the blade's on the hand that holds the knife; each with its hit component, a trigger off until a blow.
TEST_F(PlayerMeleeTest, TheHitBoxesHangOnTheHandTheFootAndTheKnife) {
    ChangeGun& guns = load();
    struct Case {
        engine::CapsuleCollider* box;
        const char* name;
        const char* bone;
        bool onTheHolder; // on the object holding the weapons, itself in the bone
    };
    const Case cases[] = {{guns.handCollider.get(), "HandCollider", "Hand.R", false},
                          {guns.legCollider.get(), "LegCollider", "Foot.R", false},
                          {guns.knifeCollider.get(), "KnifeTrigger", "Hand.R", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.box, nullptr);
        engine::Transform& t = c.box->transform();
        EXPECT_EQ(t.gameObject().name(), c.name);
        engine::Transform* bone = t.parent();
        ASSERT_NE(bone, nullptr);
        if (c.onTheHolder) {
            EXPECT_EQ(bone, &guns.gunsObject.front()->transform().parent()->gameObject().transform())
                << "beside the knife, in the hand that holds it";
            bone = bone->parent();
            ASSERT_NE(bone, nullptr);
        }
        EXPECT_EQ(bone->gameObject().name(), c.bone);
        EXPECT_TRUE(c.box->isTrigger());
        EXPECT_FALSE(c.box->enabled());
        EXPECT_NE(t.gameObject().getComponent<game::ActionTrigger>(), nullptr);
    }
}

// A punch throws the fist's hit box forward of where it hangs at rest, a kick the foot's; at rest both are
// at the height of a hanging hand and of the foot.
TEST_F(PlayerMeleeTest, TheHitBoxesGoWithTheFistAndTheFootInABlow) {
    ChangeGun& guns = load();
    GameObject& player = guns.gameObject();
    frames(30);
    auto local = [&](engine::CapsuleCollider& box) {
        return glm::inverse(player.transform().rotation()) *
               (box.transform().position() - player.transform().position());
    };
    struct Case {
        Blow blow;
        engine::CapsuleCollider* box;
        float restMin, restMax; // height at rest
    };
    const Case cases[] = {{Blow::Punch, guns.handCollider.get(), 0.6f, 1.1f},
                          {Blow::Kick, guns.legCollider.get(), 0.0f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blow == Blow::Punch ? "punch" : "kick");
        const glm::vec3 rest = local(*c.box);
        EXPECT_GE(rest.y, c.restMin);
        EXPECT_LE(rest.y, c.restMax);
        strike(guns, c.blow);
        float reach = rest.z, lift = rest.y;
        for (int i = 0; i < 45; ++i) {
            frames(1);
            reach = std::max(reach, local(*c.box).z);
            lift = std::max(lift, local(*c.box).y);
        }
        EXPECT_GT(reach - rest.z, 0.25f) << "the limb strikes forward";
        if (c.blow == Blow::Kick) {
            EXPECT_GT(lift - rest.y, 0.3f) << "the foot comes up";
        }
        frames(120); // the blow ends
    }
}

// In the scene, a street person ahead is chosen; the fire control locks it while held and lets go on
// release.
TEST_F(PlayerMeleeTest, TheFireControlLocksTheChosenPersonWhileHeld) {
    ChangeGun& guns = load();
    guns.RightGun();
    guns.RightGun();
    ASSERT_EQ(guns.currentGun, 2);
    frames(30); // the camera settles behind
    GameObject* person = GameObject::create("Passer-by");
    person->setTag("Human");
    // Ahead of the player, where the camera on foot looks.
    glm::vec3 view = engine::Camera::main()->transform().forward();
    view.y = 0.0f;
    person->transform().setPosition(guns.transform().position() + glm::normalize(view) * 6.0f);
    person->addComponent<engine::CapsuleCollider>()->setCenter({0.0f, 1.0f, 0.0f});
    person->addComponent<game::AICharacterControl>();
    GameObject* look = GameObject::create("Look", &person->transform());
    look->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    look->addComponent<engine::MeshRenderer>()->mesh = engine::Mesh::box({0.6f, 2.0f, 0.4f});
    frames(30);
    auto* nearest = guns.gameObject().getComponent<game::GetNearestEnemy>();
    ASSERT_NE(nearest, nullptr);
    ASSERT_EQ(nearest->nearestEnemy.get(), &person->transform());
    EXPECT_FALSE(guns.weaponManager->isTarget);

    auto* fire = guns.Shoot->getComponent<content::ShootControl>();
    fire->press();
    EXPECT_TRUE(CrossIndication::target);
    EXPECT_TRUE(guns.weaponManager->isShoot);
    frames(2);
    EXPECT_TRUE(guns.weaponManager->isTarget);
    fire->release();
    EXPECT_FALSE(CrossIndication::target);
    frames(2);
    EXPECT_FALSE(guns.weaponManager->isTarget) << "chosen again, not locked";
}

// The marker the targeting places: a blue ring and arrow, swapped for the red one while locked.
TEST_F(PlayerMeleeTest, TheTargetMarkerShowsBlueAndRedOnLock) {
    load();
    GameObject* marker = engine::instantiate("Cross", {0.0f, -98.0f, 5.0f});
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->tag(), "Cross");
    auto* indication = marker->getComponent<CrossIndication>();
    ASSERT_NE(indication, nullptr);
    ASSERT_TRUE(indication->blue && indication->red);
    auto* blue = indication->blue->getComponent<engine::MeshRenderer>();
    auto* red = indication->red->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(blue && red && blue->mesh && red->mesh);
    EXPECT_GT(blue->colour.b, blue->colour.r);
    EXPECT_GT(red->colour.r, red->colour.b);
    CrossIndication::target = false;
    frames(1);
    EXPECT_TRUE(indication->blue->activeSelf());
    EXPECT_FALSE(indication->red->activeSelf());
    CrossIndication::target = true;
    frames(1);
    EXPECT_FALSE(indication->blue->activeSelf());
    EXPECT_TRUE(indication->red->activeSelf());
    CrossIndication::target = false;
    frames(1);
    EXPECT_TRUE(indication->blue->activeSelf());
}

} // namespace
