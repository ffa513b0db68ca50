// The street people as the play scene makes them: each template's make-up and names, the crowd the
// traffic keeps, and a gunman and a brawler hurting the player for real.
#include "StreetFixture.h"
#include "content/playarea/StreetPeople.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/AICharacterControl.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponManager.h"
#include "game/missions/UIManager.h"
#include "game/vehicles/DestroyFarObject.h"
#include "packages/character/ThirdPersonCharacter.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/waypoints/WaypointMover.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using content::StreetPeople;
using engine::GameObject;
using game::AICharacterControl;

// Checks the street people at three levels: each template on its own, the crowd that the traffic
// manager keeps, and a fight that costs the player life. Single people are spawned by template
// name and inspected through their components, while the crowd is read from the traffic manager's
// list of spawned people. The crowd tests change the streetPeople setting before opening the
// scene, because the manager takes its target from it. Object names tell the kinds apart in the
// crowd, so the names checked in the first test are the ones the later counts depend on.
class StreetPeopleTemplates : public content_test::StreetFixture {
protected:
};

TEST_F(StreetPeopleTemplates, EachPersonIsMadeUpAsTheRulesExpect) {
    open();
    struct Case {
        const char* name;
        const char* objectName;
        bool isAttack, isAttacking, isShoot, isPath, OnAttack, armed;
    };
    // The flags follow the order of the fields above. A sentry, for example, has isAttack,
    // isAttacking, OnAttack and a gun, but neither isShoot nor isPath. The object names are
    // compared exactly, including the space in the police name and the missing suffix of the
    // terrorist.
    const Case cases[] = {
        {StreetPeople::kCitizen, "Citizen(Clone)", false, false, false, false, false, false},
        {StreetPeople::kBrawler, "Brawler(Clone)", true, false, false, false, false, false},
        {StreetPeople::kGunman, "Gunman(Clone)", true, true, true, false, false, true},
        {StreetPeople::kPathGunman, "PathGunman(Clone)", true, true, false, true, false, true},
        {StreetPeople::kSentry, "Sentry(Clone)", true, true, false, false, true, true},
        {StreetPeople::kPolice, "Police (Clone)", true, false, false, false, false, true},
        {StreetPeople::kTerrorist, "Terrorist", true, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* p = spawn(c.name, {0.0f, 0.0f, 30.0f});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name(), c.objectName);
        EXPECT_EQ(p->tag(), "Human");
        auto* ai = p->getComponent<AICharacterControl>();
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->isAttack, c.isAttack);
        EXPECT_EQ(ai->isAttacking, c.isAttacking);
        EXPECT_EQ(ai->isShoot, c.isShoot);
        EXPECT_EQ(ai->isPath, c.isPath);
        EXPECT_EQ(ai->OnAttack, c.OnAttack);
        EXPECT_NE(p->getComponent<engine::NavMeshAgent>(), nullptr);
        EXPECT_NE(p->getComponent<packages::ThirdPersonCharacter>(), nullptr);
        EXPECT_NE(p->getComponent<engine::AudioSource>(), nullptr);
        EXPECT_NE(p->getComponent<engine::CapsuleCollider>(), nullptr);
        auto* body = p->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(engine::hasFlag(body->constraints(), engine::RigidbodyConstraints::FreezeRotation));
        auto* animator = p->getComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        for (const char* param :
             {"Forward", "Idle", "Action", "Attack", "Turn", "Crouch", "OnGround", "Jump", "JumpLeg"})
            EXPECT_TRUE(animator->hasParameter(param)) << param;
        // Asserted, not just expected, because both references are followed in the next lines.
        ASSERT_TRUE(ai->handCollider);
        ASSERT_TRUE(ai->legCollider);
        EXPECT_EQ(ai->handCollider->gameObject().tag(), "HandEnemy");
        EXPECT_EQ(ai->legCollider->gameObject().tag(), "LegEnemy");
        EXPECT_FALSE(ai->handCollider->enabled()) << "armed only by a punch";
        ASSERT_TRUE(ai->playerRoot);
        EXPECT_EQ(ai->playerRoot->parent(), &p->transform());
        EXPECT_FALSE(ai->deathSoundClips.empty());
        // These hold only a template's name, so a wrong one would otherwise go unnoticed until a
        // person is hit or drops something.
        for (const engine::Prefab* t : {&ai->cross, &ai->bloodSplash, &ai->GunBullets, &ai->Money})
            EXPECT_TRUE(engine::Templates::exists(t->name)) << t->name;
        bool hasBody = false;
        for (auto* child : p->transform().children())
            hasBody = hasBody || child->gameObject().name() == "Body";
        EXPECT_TRUE(hasBody);
        auto* far = p->getComponent<game::DestroyFarObject>();
        ASSERT_NE(far, nullptr);
        EXPECT_TRUE(far->human);
        EXPECT_TRUE(far->myBody);
        auto* manager = p->getComponentInChildren<game::WeaponManager>(true);
        // Works both ways: the armed must carry a weapon manager, and the citizen and the brawler
        // must have none.
        EXPECT_EQ(manager != nullptr, c.armed);
        if (manager) {
            ASSERT_EQ(manager->weapons.size(), 1u);
            EXPECT_FALSE(manager->weapons.front().weaponScript->isFPS) << "a street gun";
        }
        // Only the path gunman walks along waypoints, so the component must be absent from
        // everyone else.
        EXPECT_EQ(p->getComponent<packages::WaypointMover>() != nullptr, c.isPath);
        engine::destroy(p);
        // Lets the removal go through before the next person appears on the same spot.
        frames(1);
    }
    struct Pickup {
        const char* name;
        const char* tag;
    };
    for (const Pickup d :
         {Pickup{StreetPeople::kMoneyPickup, "Money"}, Pickup{StreetPeople::kBulletsPickup, "GunBullets"}}) {
        GameObject* o = engine::instantiate(d.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->tag(), d.tag);
    }
}

TEST_F(StreetPeopleTemplates, TheStreetsFillWithTheCrowdOutOfView) {
    // Puts back the default number of people, which has to happen before the scene opens.
    platform_->services().settings.streetPeople = platform::Settings{}.streetPeople; // the game's own
    open();
    auto* traffic = packages::TrafficManager::manager.get();
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->maxHumans, 40);
    frames(60);
    EXPECT_EQ(traffic->currentHumans, 40);
    int citizens = 0;
    for (auto& r : traffic->spawnedHumans) {
        // An entry turns empty once its person is destroyed, so this also shows that nobody in the
        // full crowd has been lost.
        ASSERT_TRUE(r);
        citizens += r->name() == "Citizen(Clone)" ? 1 : 0;
        const float d = glm::distance(r->transform().position(), player->transform().position());
        // The 10 m of slack covers people who have walked away from the player since they
        // appeared.
        EXPECT_LT(d, traffic->spawnMaxRadius + 10.0f);
    }
    EXPECT_GT(citizens, 20) << "mostly passers-by";
}

// Passers-by wander off and are replaced; those who come for the player stay. The crowd's mix is kept
// for the people alive, so round after round of replacements never gathers more gunmen, brawlers or
// police than their share of a full street.
TEST_F(StreetPeopleTemplates, ReplacementsKeepTheCrowdsMix) {
    platform_->services().settings.streetPeople = 20;
    open();
    auto* traffic = packages::TrafficManager::manager.get();
    ASSERT_NE(traffic, nullptr);
    frames(30);
    ASSERT_EQ(traffic->currentHumans, 20);
    // Skips empty entries, since the list can still hold people who have been destroyed.
    auto countOf = [&](const std::string& name) {
        int n = 0;
        for (auto& r : traffic->spawnedHumans)
            n += r && r->name() == name ? 1 : 0;
        return n;
    };
    // Only passers-by are removed, so every gunman, brawler or policeman drawn as a replacement
    // stays for good. If replacements were drawn without regard to who is alive, these would pile
    // up over 30 rounds until few passers-by were left.
    for (int round = 0; round < 30; ++round) {
        for (auto& r : traffic->spawnedHumans)
            if (r && r->name() == "Citizen(Clone)") engine::destroy(r.get());
        // Time for the manager to refill the street before the kinds are counted.
        frames(12);
        SCOPED_TRACE(round);
        EXPECT_LE(countOf("Gunman(Clone)"), 1);
        EXPECT_LE(countOf("Police (Clone)"), 1);
        EXPECT_LE(countOf("Brawler(Clone)"), 2);
    }
    EXPECT_EQ(traffic->currentHumans, 20);
    // Follows from the limits above: 20 people less 1 gunman, 1 policeman and 2 brawlers leaves
    // 16.
    EXPECT_GE(countOf("Citizen(Clone)"), 16);
}

TEST_F(StreetPeopleTemplates, AGunmanShootsThePlayerAndABrawlerPunchesOnceHit) {
    open();
    auto* ui = game::UIManager::instance.get();
    ASSERT_NE(ui, nullptr);
    // Read before the gunman appears, so the test doesn't depend on the life the player starts
    // with.
    const float life = ui->amountLife;
    GameObject* gunman = spawn(StreetPeople::kGunman, {0.0f, 0.0f, 16.0f});
    frames(360);
    EXPECT_LT(ui->amountLife, life) << "shot";
    // The gunman has to be gone before the second half, or his shots could be taken for the
    // brawler's blows.
    engine::destroy(gunman);
    frames(1);
    ui->amountLife = 1.0f;
    GameObject* brawler = spawn(StreetPeople::kBrawler, {0.0f, 0.0f, 6.0f});
    frames(2);
    // A brawler doesn't attack by himself; this light hit is what provokes him.
    brawler->getComponent<AICharacterControl>()->deadAfterBullet(1);
    frames(600);
    // At least a tenth of the full life must be lost within ten seconds. The small margin allows
    // for rounding when 0.1 is taken from 1.
    EXPECT_LE(ui->amountLife, 0.9f + 1e-4f) << "punched or kicked";
}

} // namespace
