/*
 * Checks what shots, explosions, pickups and timed destruction do to objects in a running scene.
 * Two registered templates supply the wreck and the rocket, and small builders place crates and
 * guns at given positions. A test builds its objects, triggers an action and runs frames before it
 * looks at the result. Objects that may vanish are watched through engine::Ref, which reads as
 * null once its target is gone.
 */
#include "combat_fixture.h"

#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/MaterialGeneric.h"
#include "game/combat/Missile.h"
#include "game/combat/SimplePickup.h"
#include "game/combat/TimedDestruction.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponManager.h"

using combat_test::CombatTest;
using engine::GameObject;
using game::MaterialGeneric;
using game::MaterialType;

namespace {

// Spawned copies are looked up as "CombatWreck(Clone)": they take the template's name, not the
// "Wreck" given to the object here.
const engine::TemplateRegistration wreckTemplate("CombatWreck", [] { return GameObject::create("Wreck"); });

// Gravity is off so the rocket flies level to its target. Damage and speed are set on the
// launcher; the template fixes just the blast.
const engine::TemplateRegistration rocketTemplate("CombatRocket", [] {
    GameObject* rocket = GameObject::create("Rocket");
    auto* body = rocket->addComponent<engine::Rigidbody>();
    body->setUseGravity(false);
    rocket->addComponent<engine::SphereCollider>()->setRadius(0.2f);
    auto* missile = rocket->addComponent<game::Missile>();
    missile->explosible = true;
    missile->explosionSize = 2.0f;
    return rocket;
});

MaterialGeneric* crate(const std::string& name, glm::vec3 position, float durability) {
    GameObject* go = GameObject::create(name);
    go->transform().setPosition(position);
    go->addComponent<engine::BoxCollider>();
    auto* m = go->addComponent<MaterialGeneric>();
    m->type = MaterialType::destructable;
    m->durability = durability;
    m->wreck = engine::Prefab{"CombatWreck"};
    return m;
}

game::WeaponGeneric* gunAt(glm::vec3 position, float damage) {
    GameObject* go = GameObject::create("Gun");
    go->transform().setPosition(position);
    auto* w = go->addComponent<game::WeaponGeneric>();
    w->isFPS = false;
    w->damage = damage;
    w->ammo.maxInHolder = 10;
    return w;
}

} // namespace

TEST_F(CombatTest, ADestructibleGoesAtDamageEqualToItsDurability) {
    struct Case {
        const char* name;
        float damage;
        bool destroyed;
        float left;
    };
    // 5.0 - 4.5 leaves 0.5 and the crate stands; 5.0 - 5.0 leaves 0, which already destroys it.
    // The last field is not read for a destroyed crate.
    const Case cases[] = {{"just short", 4.5f, false, 0.5f}, {"exactly its durability", 5.0f, true, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialGeneric* target = crate("Crate", {0, 0, 5}, 5.0f);
        engine::Ref<GameObject> object(&target->gameObject());
        game::WeaponGeneric* w = gunAt({0, 0, 0}, c.damage);
        frames(1);
        // The log keeps growing across the cases, so the search starts here; otherwise the second
        // case could match the first case's message.
        const std::size_t logFrom = engine::Debug::lines().size();
        w->startRoutine("Fire", w->Fire());
        frames(1);
        // No decal is set up, so a hit logs this message. It names the object struck, which also
        // proves that the shot reached the crate.
        EXPECT_TRUE(engine::Debug::contains("Decal object is missed! Check: Crate", logFrom));
        EXPECT_EQ(!object, c.destroyed);
        EXPECT_EQ(GameObject::find("CombatWreck(Clone)") != nullptr, c.destroyed);
        // target is a raw pointer into the crate and may be read only while the Ref still holds. A
        // surviving crate is removed so the next case starts with a clear line of fire.
        if (object) {
            EXPECT_FLOAT_EQ(target->durability, c.left);
            engine::destroy(object.get());
        }
        engine::destroy(w->gameObject());
        if (GameObject* wreck = GameObject::find("CombatWreck(Clone)")) engine::destroy(wreck);
        frames(1);
    }
}

// The rocket starts 3 units in front of Hit. Beside is 1.5 units to the side, within reach of the
// blast of size 2, and Far is 8 units away, well outside it.
TEST_F(CombatTest, OneExplosionDamagesEveryDestructibleItReaches) {
    MaterialGeneric* hit = crate("Hit", {0, 0, 0}, 10.0f);
    MaterialGeneric* beside = crate("Beside", {1.5f, 0, 0}, 10.0f);
    MaterialGeneric* far = crate("Far", {8, 0, 0}, 10.0f);
    game::WeaponGeneric* launcher = gunAt({0, 0, -3}, 3.0f);
    launcher->type = game::WeaponType::missile;
    launcher->missile = engine::Prefab{"CombatRocket"};
    launcher->missileSpeed = 10.0f;
    frames(1);
    launcher->startRoutine("Fire", launcher->Fire());
    // No frame has run since startRoutine, so the rocket must be launched at once. Without this
    // check, finding no rocket at the end could also mean that none was ever fired.
    ASSERT_NE(GameObject::find("CombatRocket(Clone)"), nullptr);
    frames(40);
    // 10 - 3 = 7: the crate that is struck directly loses the damage once, not once for the impact
    // and again for the blast.
    EXPECT_FLOAT_EQ(hit->durability, 7.0f);
    EXPECT_FLOAT_EQ(beside->durability, 7.0f);
    EXPECT_FLOAT_EQ(far->durability, 10.0f);
    EXPECT_EQ(GameObject::find("CombatRocket(Clone)"), nullptr);
}

TEST_F(CombatTest, APickupGoesOnlyToTheObjectWithThePlayersTag) {
    GameObject* pickup = GameObject::create("Ammo");
    pickup->addComponent<engine::SphereCollider>();
    pickup->addComponent<game::SimplePickup>()->ammoAmountToAdd = 25;
    engine::Ref<GameObject> alive(pickup);

    auto walker = [](const std::string& tag) {
        GameObject* go = GameObject::create(tag);
        go->setTag(tag);
        go->transform().setPosition({5, 0, 0});
        go->addComponent<engine::Rigidbody>()->setIsKinematic(true);
        go->addComponent<engine::BoxCollider>();
        auto* manager = GameObject::create("Hand", &go->transform())->addComponent<game::WeaponManager>();
        auto* w = GameObject::create("Gun")->addComponent<game::WeaponGeneric>();
        w->ammo = {5, 10, 2, 4, false};
        manager->weapons.push_back({"gun", w, nullptr, true});
        return w;
    };
    game::WeaponGeneric* humanGun = walker("Human");
    game::WeaponGeneric* playerGun = walker("Player");
    // The guns are created as separate objects. The manager has to attach them beneath its own
    // object before root() below can lead from a gun to its walker.
    frames(2);

    humanGun->transform().root().gameObject().getComponent<engine::Rigidbody>()->movePosition({0, 0, 0});
    frames(5);
    EXPECT_TRUE(alive);
    EXPECT_EQ(humanGun->ammo.currentAmmoInHolder, 4);

    playerGun->transform().root().gameObject().getComponent<engine::Rigidbody>()->movePosition({0, 0, 0});
    frames(5);
    EXPECT_FALSE(alive);
    // Of the 25 bullets, 6 fill the magazine from 4 to 10, and the remaining 19 make one whole
    // magazine of 10, so 2 magazines become 3 and the odd 9 are dropped.
    EXPECT_EQ(playerGun->ammo.currentHoldersNum, 3);
    EXPECT_EQ(playerGun->ammo.currentAmmoInHolder, 10);
    EXPECT_EQ(humanGun->ammo.currentAmmoInHolder, 4);
}

TEST_F(CombatTest, ATimedObjectStaysWhileACameraSeesIt) {
    GameObject* eye = GameObject::create("Eye");
    eye->addComponent<engine::Camera>();
    GameObject* box = GameObject::create("Shell");
    box->transform().setPosition({0, 0, 10});
    box->addComponent<engine::MeshRenderer>()->mesh = engine::Mesh::box();
    auto* timed = box->addComponent<game::TimedDestruction>();
    timed->lifeTime = 0.1f;
    timed->onlyIfNotVisible = true;
    engine::Ref<GameObject> alive(box);

    frames(25); // half a second, well past the lifetime, in view all along
    EXPECT_TRUE(alive);
    EXPECT_FALSE(timed->ReadyToDestroy);

    box->transform().setPosition({0, 0, -10});
    // Three frames are 0.06 s, less than the 0.1 s lifetime, so the time spent in view must have
    // counted: leaving the view does not start the clock afresh.
    frames(3);
    EXPECT_FALSE(alive);
}
