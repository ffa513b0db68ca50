/*
 * Supplies a test fixture that puts people on a walkable floor around the mission world's player.
 * SetUp builds the world, then the navigation mesh and floor, resets static combat state and runs
 * one frame before the test body starts. A test then describes someone with a PersonSpec, has
 * person() assemble them, steps time with frames() and checks the result through the small readers
 * at the end. The world has to be torn down before the store it runs on.
 */
#pragma once
// A small street for the street-people tests: a 60 m square of pavement with a solid floor under it and
// its real navigation mesh, the player, a mission controller (from the mission tests' world), and a
// builder of people the way the play scene makes them, with a bone or two under their ragdoll root.
#include "MissionWorld.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/AICharacterControl.h"
#include "game/combat/CrossIndication.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponManager.h"
#include "game/vehicles/DestroyFarObject.h"
#include "packages/character/ThirdPersonCharacter.h"
#include "packages/waypoints/WaypointMover.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace streettest {

// SetUp registers these four names, person() hands them to the character, and count() tells how
// many copies are present.
inline constexpr const char* kMoney = "StreetTest.Money";
inline constexpr const char* kBullets = "StreetTest.Bullets";
inline constexpr const char* kCross = "StreetTest.Cross";
inline constexpr const char* kBlood = "StreetTest.Blood";
inline constexpr float kFrame = 0.02f;

// The defaults describe an unarmed person at the origin with every behaviour flag off. Apart from
// name, position and armed, the fields are copied unchanged to the character's fields of the same
// name.
struct PersonSpec {
    std::string name = "Person";
    glm::vec3 at{0.0f};
    bool isAttack = false;
    bool isAttacking = false;
    bool isShoot = false;
    bool isPath = false;
    bool OnAttack = false;
    float targetDistance = 1.0f;
    bool armed = false;
};

class StreetTest : public ::testing::Test {
protected:
    // Created together with the fixture object, before SetUp. A derived fixture can therefore seed
    // progress or queue random draws first and then call this SetUp, which builds the world.
    std::unique_ptr<missiontest::PlatformAndStore> store = std::make_unique<missiontest::PlatformAndStore>();
    std::unique_ptr<missiontest::MissionWorld> world;
    engine::GameObject* player = nullptr;
    game::WeaponGeneric* playerGun = nullptr;

    void SetUp() override {
        engine::Debug::setEcho(false);
        // Templates outlive a single test, so names registered earlier are skipped. Capturing the
        // pointer is enough because it refers to a string literal.
        for (const char* t : {kMoney, kBullets, kCross, kBlood})
            if (!engine::Templates::exists(t))
                engine::Templates::add(t, [t] { return engine::GameObject::create(t); });
        world = std::make_unique<missiontest::MissionWorld>();
        // The mesh is ready before the first frame and before person() adds any agent that walks
        // on it.
        engine::NavMesh& nav = engine::NavMesh::current();
        nav.setCacheFolder({});
        engine::NavMeshInput in;
        in.addQuad({0, 0, 0}, {60, 60});
        in.settings.tileSize = 32;
        nav.build(in);
        auto* floor = engine::GameObject::create("Floor")->addComponent<engine::BoxCollider>();
        // One metre thick and centred at -0.5, so its top lies at height 0, level with the
        // navigation quad. Change both sizes together, or people could walk where there is no
        // floor.
        floor->setSize({60.0f, 1.0f, 60.0f});
        floor->setCenter({0.0f, -0.5f, 0.0f});
        player = &world->player->gameObject();
        player->setTag("Player");
        // This is 20 m from the origin, where a default person stands, far beyond the default
        // targetDistance of 1.
        player->transform().setPosition({0.0f, 0.0f, 20.0f});
        // The front weapon is the pistol, which MissionWorld adds first.
        playerGun = world->guns->weaponGeneric.front().get();
        // These are static and keep their values from the previous test, so they are reset before
        // the first frame can read them.
        game::ChangeGun::isAction = false;
        game::CrossIndication::target = false;
        game::AICharacterControl::drivenByPlayer = nullptr;
        frames(1); // the controller's Start chooses its level; the tests then choose level 1
        world->ui->currentLevel = 1;
    }
    void TearDown() override {
        // Cleared first so that the static pointer does not outlive the person it refers to. The
        // world then goes before the store, because its engine must not outlive the open
        // preferences and the services.
        game::AICharacterControl::drivenByPlayer = nullptr;
        world.reset();
        store.reset();
    }

    // Fifty frames make one second of play.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world->engine.frame(kFrame);
    }

    static std::shared_ptr<const engine::AnimatorController> controller() {
        // Built on the first call and then shared by every person, which is why it is handed out
        // as const. The parameters come from the character code itself, so the names it sets exist
        // in the controller.
        static const auto c = [] {
            auto made = std::make_shared<engine::AnimatorController>();
            game::AICharacterControl::addParameters(*made);
            made->addLayer("Base Layer").addState("Grounded");
            return std::shared_ptr<const engine::AnimatorController>(made);
        }();
        return c;
    }

    // Assembles the body, bones, hit areas and optional gun, then wires them to the character.
    // Call it after SetUp, since it creates objects in the running world. The returned pointer is
    // borrowed and ends with the person or the world.
    game::AICharacterControl* person(const PersonSpec& s) {
        using engine::GameObject;
        GameObject* p = GameObject::create(s.name);
        p->setTag("Human");
        p->transform().setPosition(s.at);
        auto* body = p->addComponent<engine::Rigidbody>();
        body->setMass(70.0f);
        // Keeps physics from tipping the upright capsule over when something pushes it.
        body->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
        auto* capsule = p->addComponent<engine::CapsuleCollider>();
        // Half of the 1.8 height, so the capsule reaches from 0 to 1.8 and the object's origin is
        // at the feet.
        capsule->setCenter({0.0f, 0.9f, 0.0f});
        capsule->setRadius(0.3f);
        capsule->setHeight(1.8f);
        auto* agent = p->addComponent<engine::NavMeshAgent>();
        agent->setSpeed(1.2f);
        agent->setRadius(0.35f);
        agent->setHeight(1.8f);
        agent->setStoppingDistance(0.3f);
        p->addComponent<engine::Animator>()->setController(controller());
        p->addComponent<engine::AudioSource>()->playOnAwake = false;
        p->addComponent<packages::ThirdPersonCharacter>();
        // Two bones of the ragdoll: kinematic and without collision while the person lives.
        GameObject* root = GameObject::create("Root", &p->transform());
        GameObject* hips = GameObject::create("Hips", &root->transform());
        hips->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
        GameObject* spine = GameObject::create("Spine", &hips->transform());
        // Relative to the hips, which puts the spine 1.3 m above the person's origin.
        spine->transform().setLocalPosition({0.0f, 0.3f, 0.0f});
        for (GameObject* bone : {hips, spine}) {
            auto* b = bone->addComponent<engine::Rigidbody>();
            b->setIsKinematic(true);
            auto* c = bone->addComponent<engine::SphereCollider>();
            c->setRadius(0.1f);
            c->setEnabled(false);
        }
        GameObject* look = GameObject::create("Body", &p->transform());
        look->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
        auto* shape = look->addComponent<engine::MeshRenderer>();
        shape->mesh = engine::Mesh::box({0.5f, 1.8f, 0.3f});
        // Makes a striking area that detects overlap without pushing anything. It starts disabled,
        // so it registers no contact until something enables it, and the tag tells a hand from a
        // leg.
        const auto hit = [&](const char* name, const char* tag, glm::vec3 at) {
            GameObject* o = GameObject::create(name, &p->transform());
            o->setTag(tag);
            o->transform().setLocalPosition(at);
            auto* c = o->addComponent<engine::CapsuleCollider>();
            c->setRadius(0.12f);
            c->setHeight(0.45f);
            c->setIsTrigger(true);
            c->setEnabled(false);
            return c;
        };
        auto* ai = p->addComponent<game::AICharacterControl>();
        ai->agent = agent; // as the scene may set them; Start finds them otherwise
        ai->character = p->getComponent<packages::ThirdPersonCharacter>();
        ai->playerRoot = &root->transform();
        // The two tones differ in pitch and length, so it is possible to tell which one was
        // picked.
        ai->deathSoundClips = {engine::AudioClip::tone(200.0f, 0.2f), engine::AudioClip::tone(150.0f, 0.3f)};
        ai->cross = {kCross};
        ai->bloodSplash = {kBlood};
        ai->GunBullets = {kBullets};
        ai->Money = {kMoney};
        ai->handCollider = hit("HandHit", "HandEnemy", {0.25f, 1.25f, 0.45f});
        ai->legCollider = hit("LegHit", "LegEnemy", {0.12f, 0.45f, 0.5f});
        // Copied straight after the component is added, before another frame runs.
        ai->isAttack = s.isAttack;
        ai->isAttacking = s.isAttacking;
        ai->isShoot = s.isShoot;
        ai->isPath = s.isPath;
        ai->OnAttack = s.OnAttack;
        ai->targetDistance = s.targetDistance;
        // Only armed people get a WeaponManager, so manager() has one to find only for them. The
        // gun is a child of the hand and moves with it.
        if (s.armed) {
            GameObject* hand = GameObject::create("GunHand", &p->transform());
            hand->transform().setLocalPosition({0.3f, 1.25f, 0.3f});
            auto* manager = hand->addComponent<game::WeaponManager>();
            GameObject* gun = GameObject::create("Gun", &hand->transform());
            auto* weapon = gun->addComponent<game::WeaponGeneric>();
            manager->weapons.push_back({"Pistol", weapon, {}, true});
        }
        auto* far = p->addComponent<game::DestroyFarObject>();
        far->human = true;
        // The root is the whole person, while the body is only the visible mesh.
        far->myRoot = p;
        far->myBody = shape;
        return ai;
    }

    // Dereferences without a check, so pass only people made by person(), which adds the animator.
    static engine::Animator& anim(game::AICharacterControl& ai) {
        return *ai.gameObject().getComponent<engine::Animator>();
    }
    static game::WeaponManager* manager(game::AICharacterControl& ai) {
        return ai.gameObject().getComponentInChildren<game::WeaponManager>(true);
    }
    // Distance over the ground, ignoring height: from (3, 0, 4) to (0, 9, 0) it is 5.
    static float flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
    // Counts copies alive at this moment, so one that was spawned and destroyed between two calls
    // goes unnoticed.
    int count(const char* templateName) const {
        return static_cast<int>(world->instancesOf(templateName).size());
    }
};

} // namespace streettest
