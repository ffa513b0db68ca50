// What follows a shot: the weapon model's animation parameters and spinning barrel (the damaging
// follower and the animation-only one), and where a camera-centre shot goes.
#include "combat_fixture.h"

#include "engine/core/Registry.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "game/combat/MachineGun.h"
#include "game/combat/MaterialGeneric.h"
#include "game/combat/WeaponAnim.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponShoot.h"

#include <glm/geometric.hpp>

using combat_test::CombatTest;
using engine::GameObject;
using game::WeaponGeneric;

namespace {

// Fires its weapon on the frames it is told to, as an owner's manager would.
class Trigger : public engine::Behaviour {
public:
    engine::Ref<WeaponGeneric> weapon;
    bool held = false;
    void Update() override {
        if (held) weapon->startRoutine("Fire", weapon->Fire());
    }
};

struct Gun {
    WeaponGeneric* weapon;
    game::WeaponShoot* follower;
    engine::Animator* animator;
    game::MachineGun* barrel;
    Trigger* trigger;
};

Gun makeGun() {
    GameObject* go = GameObject::create("Gun");
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->addBool("Shoot").addBool("Reload");
    controller->addLayer("Base").addState("Idle");
    auto* animator = go->addComponent<engine::Animator>();
    animator->setController(controller);
    auto* weapon = go->addComponent<WeaponGeneric>();
    weapon->isFPS = false;
    weapon->fireRate = 0.0f;
    weapon->ammo.maxInHolder = 30;
    weapon->ammo.currentHoldersNum = 3;
    weapon->ammo.currentAmmoInHolder = 30;
    GameObject* barrelObject = GameObject::create("Barrel", &go->transform());
    auto* barrel = barrelObject->addComponent<game::MachineGun>();
    auto* follower = go->addComponent<game::WeaponShoot>();
    follower->anim = animator;
    follower->MG = barrel;
    auto* trigger = GameObject::create("Trigger")->addComponent<Trigger>();
    trigger->weapon = weapon;
    return {weapon, follower, animator, barrel, trigger};
}

} // namespace

DT_REGISTER(Trigger, engine::Behaviour) {
    c.executionOrder(-20);
}

TEST_F(CombatTest, FollowerSetsShootInTheFrameOfTheShotAndTheBarrelStopsASecondAfterTheLast) {
    Gun gun = makeGun();
    frames(2);
    gun.trigger->held = true;
    frames(1);
    EXPECT_TRUE(gun.animator->getBool("Shoot")) << "the follower saw the status fire in the shot's frame";
    EXPECT_TRUE(gun.barrel->rotate);

    // Held for a second and a half: every frame fires (fireRate 0) and the barrel keeps spinning; the
    // stops scheduled by the idle frames before the burst land inside it and are undone by the next shot.
    frames(75);
    EXPECT_TRUE(gun.barrel->rotate);
    EXPECT_EQ(gun.weapon->ammo.currentHoldersNum * 30 + gun.weapon->ammo.currentAmmoInHolder - 30, 90 - 76);

    gun.trigger->held = false;
    frames(1);
    EXPECT_FALSE(gun.animator->getBool("Shoot"));
    frames(45); // 0.92 s after the last shot
    EXPECT_TRUE(gun.barrel->rotate) << "stops only a second after the first frame without fire";
    frames(10);
    EXPECT_FALSE(gun.barrel->rotate);
}

TEST_F(CombatTest, FollowerShowsAReloadWhenTheMagazineRunsOut) {
    Gun gun = makeGun();
    gun.weapon->ammo.currentAmmoInHolder = 1;
    gun.weapon->ReloadTime = 1.0f;
    frames(2);
    gun.trigger->held = true;
    frames(1); // the last bullet of the magazine: a reload is pending
    frames(1); // the next attempt starts it
    EXPECT_TRUE(gun.animator->getBool("Reload"));
    EXPECT_FALSE(gun.animator->getBool("Shoot"));
    EXPECT_EQ(gun.weapon->ammo.currentHoldersNum, 2);
    EXPECT_EQ(gun.weapon->ammo.currentAmmoInHolder, 30);
}

TEST_F(CombatTest, CameraCentreShotHitsWhatTheCameraLooksAtAndSpendsItsDamage) {
    engine::RenderService::installHeadless(engine(), 1280, 720);
    GameObject* eye = GameObject::create("Eye");
    eye->setTag("MainCamera");
    eye->transform().setPosition({0, 1, 0});
    eye->addComponent<engine::Camera>();

    GameObject* crate = GameObject::create("Crate");
    crate->transform().setPosition({0, 1, 10});
    crate->addComponent<engine::BoxCollider>()->setSize({2, 2, 2});
    auto* material = crate->addComponent<game::MaterialGeneric>();
    material->type = game::MaterialType::destructable;
    material->durability = 10.0f;

    GameObject* gunObject = GameObject::create("Rifle");
    gunObject->transform().setPosition({3, 0, 0}); // the muzzle is off to the side; the aim is not
    auto* weapon = gunObject->addComponent<WeaponGeneric>();
    weapon->isFPS = true;
    weapon->damage = 3.0f;
    weapon->ammo.maxInHolder = 10;
    weapon->ammo.currentAmmoInHolder = 10;
    frames(2);

    weapon->startRoutine("Fire", weapon->Fire());
    frames(1);
    EXPECT_FLOAT_EQ(material->durability, 7.0f);
    const engine::Ray aim = weapon->shootingRay;
    EXPECT_NEAR(aim.origin.x, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(aim.direction, glm::vec3(0, 0, 1)), 1.0f, 1e-3f)
        << "spread 0 goes exactly along the view";
}

// The animation-only follower writes fewer parameters than the damaging one: a shot leaves "Reload"
// as it was, a reload leaves "Shoot", and none touches nothing, not even the barrel.
struct AnimStep {
    game::WeaponStatus status;
    bool shootBefore, reloadBefore, spinningBefore;
    bool shoot, reload, spinning; // after the frame
    bool spinningASecondLater;
};

class WeaponAnimStep : public CombatTest, public testing::WithParamInterface<AnimStep> {};

TEST_P(WeaponAnimStep, SetsOnlyTheParametersOfItsStatus) {
    const AnimStep& c = GetParam();
    GameObject* go = GameObject::create("Gun");
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->addBool("Shoot").addBool("Reload");
    controller->addLayer("Base").addState("Idle");
    auto* animator = go->addComponent<engine::Animator>();
    animator->setController(controller);
    auto* weapon = go->addComponent<WeaponGeneric>();
    auto* barrel = GameObject::create("Barrel", &go->transform())->addComponent<game::MachineGun>();
    auto* follower = go->addComponent<game::WeaponAnim>();
    follower->anim = animator;
    follower->MG = barrel;
    frames(1);
    ASSERT_EQ(follower->weaponScript.get(), weapon) << "found on its own object at start";

    follower->StopRotate();    // calls off the stop that the set-up frame's idle scheduled
    weapon->setEnabled(false); // holds the status the case sets
    weapon->weaponStatus = c.status;
    animator->setBool("Shoot", c.shootBefore);
    animator->setBool("Reload", c.reloadBefore);
    barrel->rotate = c.spinningBefore;
    frames(1);
    EXPECT_EQ(follower->weaponStatus, c.status);
    EXPECT_EQ(animator->getBool("Shoot"), c.shoot);
    EXPECT_EQ(animator->getBool("Reload"), c.reload);
    EXPECT_EQ(barrel->rotate, c.spinning);

    weapon->weaponStatus = game::WeaponStatus::none; // nothing more is scheduled
    frames(45);
    EXPECT_EQ(barrel->rotate, c.spinning) << "0.9 s on";
    frames(10);
    EXPECT_EQ(barrel->rotate, c.spinningASecondLater) << "1.1 s on";
}

using game::WeaponStatus;
INSTANTIATE_TEST_SUITE_P(
    Statuses, WeaponAnimStep,
    testing::Values(AnimStep{WeaponStatus::none, true, true, true, true, true, true, true},
                    AnimStep{WeaponStatus::idle, true, true, true, false, false, true, false},
                    AnimStep{WeaponStatus::fire, false, true, false, true, true, true, true},
                    AnimStep{WeaponStatus::reload, true, false, true, true, true, true, false}));
