/*
 * Exercises what happens when people, pickups and blows meet in the street: how a person is moved,
 * what a melee box, a knife or a kick does on contact, what pickups pay and how the crowd is kept
 * at its size. The tests share one pattern: they place objects with the helpers of StreetTest,
 * move one onto another, run frames and read the result from components, Prefs and the world's ui.
 * A contact needs frames after the move before its effect can be read. Fifty frames make one
 * second, which the timed checks build on. PlayerTriggerTest extends the fixture with a player who
 * can be touched.
 */
#include "StreetWorld.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/characters/ActionTrigger.h"
#include "game/missions/EarnMoney.h"
#include "game/vehicles/TriggerVehicle.h"
#include "packages/vehicles/TrafficManager.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace streettest {
namespace {

using game::AICharacterControl;

// ---------------------------------------------------------------------------------------------------
// The character mover.

TEST_F(StreetTest, MoverTurnsByTheAngleOfTheLocalMoveAndRunsStraightWhenTold) {
    AICharacterControl* ai = person({.at = {0.0f, 0.0f, -20.0f}});
    ai->agent->setEnabled(false);
    frames(2);
    packages::ThirdPersonCharacter& mover = *ai->character;
    // Expected values follow from the move cut to length 1: turn is its angle from the body's
    // forward, forward its part along that axis. {3, 0, 3} becomes about {0.71, 0, 0.71}, hence a
    // quarter of pi and the root of 0.5. {0, 0, -0.5} is already short enough and keeps its
    // length, giving pi and -0.5.
    struct Case {
        glm::vec3 move;
        float turn;
        float forward;
    };
    // The body faces +z; the move is in the world frame and limited to length 1.
    const Case cases[] = {{{0, 0, 1}, 0.0f, 1.0f},
                          {{1, 0, 0}, glm::half_pi<float>(), 0.0f},
                          {{0, 0, -0.5f}, glm::pi<float>(), -0.5f},
                          {{3, 0, 3}, glm::quarter_pi<float>(), std::sqrt(0.5f)},
                          {{0, 0, 0}, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // Each case assumes a body facing +z, so any turn left by the case before is undone. No
        // frame runs in this loop: the amounts and the animator's values must be set by Move
        // itself.
        ai->transform().setRotation(glm::quat(1, 0, 0, 0));
        mover.Move(c.move, false, false);
        EXPECT_NEAR(mover.turnAmount, c.turn, 1e-4f);
        EXPECT_NEAR(mover.forwardAmount, c.forward, 1e-4f);
        EXPECT_FLOAT_EQ(anim(*ai).getFloat("Forward"), mover.forwardAmount);
        EXPECT_FLOAT_EQ(anim(*ai).getFloat("Turn"), mover.turnAmount);
        EXPECT_TRUE(anim(*ai).getBool("OnGround"));
    }
    ai->transform().setRotation(glm::quat(1, 0, 0, 0));
    // The same sideways move gave Move a turn of half pi and no forward; here it must give full
    // forward and no turn.
    mover.RuntoPlayer({1, 0, 0}, false, false);
    EXPECT_FLOAT_EQ(mover.turnAmount, 0.0f);
    EXPECT_FLOAT_EQ(mover.forwardAmount, 1.0f);
    EXPECT_GT(ai->transform().forward().z, 0.9999f) << "no turning";
}

TEST_F(StreetTest, MoverWalksAndRunsAtItsSpeedsAndStandsStillOnAZeroMove) {
    AICharacterControl* ai = person({.at = {-20.0f, 0.0f, -20.0f}});
    ai->agent->setEnabled(false);
    // With the agent and the control both off, nothing but the calls below drives the mover.
    ai->setEnabled(false); // the mover alone
    frames(5);
    packages::ThirdPersonCharacter& mover = *ai->character;
    struct Case {
        float amount;
        float speed;
    };
    // The amount is the length of the move, and the speed is metres covered per second: half a
    // move walks at 1.4, a full one runs at 4.0.
    for (const Case c : {Case{0.5f, 1.4f}, Case{1.0f, 4.0f}, Case{0.0f, 0.0f}}) {
        ai->transform().setRotation(glm::quat(1, 0, 0, 0));
        // These first 20 frames bring the mover to a steady speed and are not measured. The next
        // 50 last one second, so the distance covered can be compared directly with the speed.
        for (int i = 0; i < 20; ++i) {
            mover.Move({0.0f, 0.0f, c.amount}, false, false);
            frames(1);
        }
        const glm::vec3 from = ai->transform().position();
        for (int i = 0; i < 50; ++i) {
            mover.Move({0.0f, 0.0f, c.amount}, false, false);
            frames(1);
        }
        EXPECT_NEAR(flat(ai->transform().position(), from), c.speed, 0.15f) << c.amount << " for a second";
    }
    EXPECT_NEAR(ai->transform().position().y, 0.0f, 0.05f) << "stays on the floor";
}

// ---------------------------------------------------------------------------------------------------
// The waypoint walker.

TEST_F(StreetTest, WaypointWalkerPausesForATimeOrUntilResumed) {
    AICharacterControl* ai = person({.at = {-15.0f, 0.0f, -15.0f}});
    // The control and the agent are off, so the person moves only as the waypoint walker directs.
    ai->setEnabled(false);
    ai->agent->setEnabled(false);
    auto* path = ai->gameObject().addComponent<packages::WaypointMover>();
    path->waypoints = {{-5, 0, -15}, {-5, 0, -5}};
    // The first point is 10 m away, too far to reach in one second even at the running speed of
    // 4.0, so the walker must still be heading for index 0.
    frames(50);
    EXPECT_EQ(path->current, 0);
    // Runs n frames and says whether the person moved less than 5 cm over them. The call itself
    // uses up time, which counts towards a pause in progress.
    const auto still = [&](int n) {
        const glm::vec3 from = ai->transform().position();
        frames(n);
        return flat(ai->transform().position(), from) < 0.05f;
    };
    EXPECT_FALSE(still(10)) << "walking";
    // One second is 50 frames. The 10 and 30 frames that follow end at frame 40, inside the pause;
    // 15 more reach frame 55, just past it.
    path->pause(1.0f);
    frames(10); // the mover's last step runs out
    EXPECT_TRUE(still(30));
    frames(15);
    EXPECT_FALSE(path->paused) << "a second later it walks on by itself";
    EXPECT_FALSE(still(10));
    // Zero means no time limit, not no pause: the person still stands after more than six seconds,
    // until resume() is called.
    path->pause(0.0f);
    frames(10);
    EXPECT_TRUE(still(300)) << "no limit";
    path->resume();
    EXPECT_FALSE(still(20));
    // 22 seconds to finish the way to the first point, go on to the second and return. By the
    // check below, the lap counts on the return to the first point.
    frames(1100);
    EXPECT_GE(path->laps, 1) << "round and back to the first point";
}

// ---------------------------------------------------------------------------------------------------
// The player's melee hit box.

TEST_F(StreetTest, AMeleeBoxHitsAPersonOnceWithItsDamageAndDisarms) {
    AICharacterControl* ai = person({.at = {3.0f, 0.0f, 5.0f}, .isAttack = true});
    engine::GameObject* box = engine::GameObject::create("PlayerHand");
    // Starts 8 m from the person, so that the contact begins only when the test moves the box.
    box->transform().setPosition({-5.0f, 1.0f, 5.0f});
    auto* capsule = box->addComponent<engine::CapsuleCollider>();
    capsule->setIsTrigger(true);
    capsule->setRadius(0.2f);
    capsule->setHeight(0.5f);
    // Kinematic, so that the box goes where the test puts it and does not fall, yet still takes
    // part in trigger contacts.
    box->addComponent<engine::Rigidbody>()->setIsKinematic(true);
    auto* hit = box->addComponent<game::ActionTrigger>();
    hit->damage = 25;
    hit->audioClip = engine::AudioClip::tone(300.0f, 0.1f);
    auto* sound = box->addComponent<engine::AudioSource>();
    sound->playOnAwake = false;
    ai->agent->setEnabled(false);
    frames(2);
    // The source was added without a clip; the hit component has given it its own.
    EXPECT_EQ(sound->clip, hit->audioClip);
    box->transform().setPosition(ai->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
    frames(2);
    EXPECT_FLOAT_EQ(ai->life, 75.0f);
    EXPECT_TRUE(ai->isAttacking) << "the first hit turns a hostile person";
    EXPECT_TRUE(game::CrossIndication::target);
    EXPECT_TRUE(game::ChangeGun::isAction);
    // The hit switches its own collider off, so one blow cannot land twice on the same person.
    EXPECT_FALSE(capsule->enabled());
    EXPECT_TRUE(sound->isPlaying());
    // Switching the collider on is not enough for a clear second blow. The box also leaves and
    // comes back, so that a new contact begins: life goes from 100 to 75 to 50.
    capsule->setEnabled(true); // the next blow: out and in again
    box->transform().setPosition({-5.0f, 1.0f, 5.0f});
    frames(2);
    box->transform().setPosition(ai->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
    frames(2);
    EXPECT_FLOAT_EQ(ai->life, 50.0f);
}

TEST_F(StreetTest, AKnifeBloodiesThePersonAtTheKnife) {
    AICharacterControl* ai = person({.at = {3.0f, 0.0f, 5.0f}});
    ai->agent->setEnabled(false);
    // The knife has only a trigger collider and a kinematic body and no ActionTrigger, so nothing
    // on it deals damage.
    engine::GameObject* knife = engine::GameObject::create("KnifeTrigger");
    knife->transform().setPosition({-5.0f, 1.0f, 5.0f});
    auto* blade = knife->addComponent<engine::BoxCollider>();
    blade->setIsTrigger(true);
    blade->setSize({0.05f, 0.05f, 0.3f});
    knife->addComponent<engine::Rigidbody>()->setIsKinematic(true);
    frames(2);
    EXPECT_EQ(count(kBlood), 0);
    // Well away from the person's origin, about 1.2 m, so that the 0.2 m limit below tells a
    // splash at the blade from one at the feet.
    const glm::vec3 at = ai->transform().position() + glm::vec3(0.2f, 1.2f, 0.0f);
    knife->transform().setPosition(at);
    frames(2);
    const auto splashes = world->instancesOf(kBlood);
    ASSERT_EQ(splashes.size(), 1u);
    // As a child of the person, the splash moves along with the body.
    EXPECT_EQ(splashes[0]->transform().parent(), &ai->transform());
    EXPECT_LT(glm::distance(splashes[0]->transform().position(), at), 0.2f) << "on the knife's box";
}

// ---------------------------------------------------------------------------------------------------
// The player's trigger logic.

class PlayerTriggerTest : public StreetTest {
protected:
    game::TriggerVehicle* trigger = nullptr;
    engine::Text* moneyPop = nullptr;
    engine::Text* bulletsPop = nullptr;

    // The base SetUp must come first, as it provides the player and the world used here. The
    // capsule's centre lies 1 m up, which is the height at which the tests drop their pickups.
    void SetUp() override {
        StreetTest::SetUp();
        player->transform().setPosition({0.0f, 0.0f, 0.0f});
        auto* capsule = player->addComponent<engine::CapsuleCollider>();
        capsule->setCenter({0.0f, 1.0f, 0.0f});
        auto* body = player->addComponent<engine::Rigidbody>();
        body->setIsKinematic(true);
        trigger = player->addComponent<game::TriggerVehicle>();
        // Makes one pop-up: returns its EarnMoney and hands the Text back through the reference.
        // The text starts disabled, so finding it enabled later shows that a pickup turned it on.
        const auto pop = [&](const char* name, engine::Text*& text) {
            engine::GameObject* o = engine::GameObject::create(name);
            text = o->addComponent<engine::Text>();
            text->setEnabled(false);
            return o->addComponent<game::EarnMoney>();
        };
        trigger->earnMoney = pop("EarnMoney", moneyPop);
        trigger->earnBullets = pop("EarnBullets", bulletsPop);
        player->addComponent<engine::AudioSource>()->playOnAwake = false;
        trigger->audioClip = engine::AudioClip::tone(90.0f, 0.2f);
        engine::Prefs::setInt("Total_Money", 500);
        // Lets the components start with all their references set, before any contact.
        frames(1);
    }

    // The pickup is a bare trigger sphere known by its tag, without a body; the player's kinematic
    // body provides the one that a trigger contact needs. Dropped at the player's place, it
    // touches him from the start, and the next frames report it.
    engine::GameObject* drop(const char* tag, glm::vec3 at) {
        engine::GameObject* o = engine::GameObject::create(std::string(tag) + "Drop");
        o->setTag(tag);
        o->transform().setPosition(at);
        o->addComponent<engine::SphereCollider>()->setIsTrigger(true);
        return o;
    }
};

TEST_F(PlayerTriggerTest, MoneyPaysFifteenToTwentyNineAndShowsIt) {
    // Fixes the next draw from the range 15 to 29 at 29, its upper end: 500 + 29 = 529.
    engine::Random::queueNext(15, 29, 29);
    // Held as a Ref because a raw pointer could not show that the object is gone; the Ref turns
    // false once it is destroyed.
    const engine::Ref<engine::GameObject> pickup(drop("Money", {0.0f, 1.0f, 0.0f}));
    frames(2);
    EXPECT_FALSE(pickup);
    EXPECT_EQ(engine::Prefs::getInt("Total_Money"), 529);
    EXPECT_EQ(world->rewardText->text, "$ 529");
    EXPECT_EQ(moneyPop->text, "$ 29");
    EXPECT_TRUE(moneyPop->enabled());
    // 35 frames are 0.7 s, just beyond the 0.6 s for which the text stays.
    frames(35);
    EXPECT_FALSE(moneyPop->enabled()) << "hidden 0.6 s later";
    // Levels 8, 10 and 14 add it to the mission's money before the check.
    world->ui->currentLevel = 8;
    // The draw is now the lower end of the range. The mission's money must be 15 and not 44,
    // because the 29 from before was picked up while another level was set.
    engine::Random::queueNext(15, 29, 15);
    drop("Money", {0.0f, 1.0f, 0.0f});
    frames(2);
    EXPECT_EQ(world->ui->totalMoneyEarned, 15);
}

TEST_F(PlayerTriggerTest, BulletsByWeaponAndTheMissionEighteenCounter) {
    // A row with hi at 0 queues no draw. Guns 0 and 1 are expected to show 20, the number drawn by
    // the row before them, so the order of the rows matters.
    struct Case {
        int gun;
        int lo, hi, draw;
        int shown;
    };
    world->ui->currentLevel = 18;
    world->ui->targetText->gameObject().setActive(true);
    const Case cases[] = {
        {4, 25, 34, 34, 34}, {2, 5, 9, 5, 5}, {3, 15, 24, 20, 20}, {0, 0, 0, 0, 20}, {1, 0, 0, 0, 20}};
    int total = 0;
    for (const Case& c : cases) {
        world->guns->currentGun = c.gun;
        if (c.hi) engine::Random::queueNext(c.lo, c.hi, c.draw);
        drop("GunBullets", {0.0f, 1.0f, 0.0f});
        frames(2);
        // The mission counter adds up what is shown, even for guns that draw nothing: 34, 39, 59,
        // 79 and 99 of 200.
        total += c.shown;
        EXPECT_EQ(trigger->ran, c.shown) << c.gun;
        EXPECT_EQ(bulletsPop->text, "Earn " + std::to_string(c.shown) + " Bullets") << c.gun;
        EXPECT_EQ(world->ui->totalBulletsEarned, total);
        EXPECT_EQ(world->targetText->text, std::to_string(total) + "/200");
    }
    // Gun 4 fills the machine gun's key and gun 2 the pistol's. The rows for guns 0 and 1 have
    // added nothing to either.
    EXPECT_EQ(engine::Prefs::getInt("SINGLE_MACHINEGUN_AMO"), 34);
    EXPECT_EQ(engine::Prefs::getInt("PISTOL_AMO"), 5);
}

TEST_F(PlayerTriggerTest, AnEnemyKickCostsTenPercentOnceUntilArmedAgain) {
    AICharacterControl* ai = person({.at = {4.0f, 0.0f, 0.0f}});
    ai->agent->setEnabled(false);
    // With the control off, the person does not act by himself, and the test alone arms the leg.
    ai->setEnabled(false);
    engine::CapsuleCollider* leg = ai->legCollider.get();
    frames(2);
    const float life = world->ui->amountLife;
    ai->transform().setPosition({0.3f, 0.0f, -0.2f});
    // The leg is armed by two flags together, trigger and enabled, and the hit must clear both.
    leg->setIsTrigger(true);
    leg->setEnabled(true);
    frames(3);
    EXPECT_NEAR(world->ui->amountLife, life - 0.1f, 1e-5f);
    EXPECT_FALSE(leg->enabled());
    EXPECT_FALSE(leg->isTrigger());
    EXPECT_TRUE(player->getComponent<engine::AudioSource>()->isPlaying());
    frames(20);
    EXPECT_NEAR(world->ui->amountLife, life - 0.1f, 1e-5f) << "the same box touching on costs nothing";
    // The person steps away for two frames so that the old contact ends. The leg is then armed at
    // a distance and brought back, which makes a new contact and brings the total loss to 0.2.
    ai->transform().setPosition({4.0f, 0.0f, 0.0f});
    frames(2);
    leg->setIsTrigger(true);
    leg->setEnabled(true);
    ai->transform().setPosition({0.3f, 0.0f, -0.2f});
    frames(3);
    EXPECT_NEAR(world->ui->amountLife, life - 0.2f, 1e-5f) << "the next kick";
}

// ---------------------------------------------------------------------------------------------------
// The traffic's crowd.

engine::GameObject* crowdTemplate() {
    // A bare object is enough here, since this test looks only at number and place; the spawner
    // chooses the position.
    engine::GameObject* o = engine::GameObject::create("CrowdPerson");
    o->transform().setPosition({0.0f, 0.0f, 0.0f});
    return o;
}

TEST_F(StreetTest, TheCrowdSpawnsOutOfViewInTheRingAndShrinksToItsLimit) {
    // Registered only if the name is not there yet, so that repeating the test in one process does
    // not add it twice.
    if (!engine::Templates::exists("StreetTest.Crowd"))
        engine::Templates::add("StreetTest.Crowd", crowdTemplate);
    engine::GameObject* camObject = engine::GameObject::create("Camera");
    camObject->addComponent<engine::Camera>();
    camObject->transform().setPosition({0.0f, 2.0f, 0.0f});
    player->transform().setPosition({0.0f, 0.0f, 0.0f});
    packages::TrafficManager& t = *world->traffic;
    t.player = &player->transform();
    t.humanTemplates = {{"StreetTest.Crowd"}};
    t.humanWeights = {1};
    t.spawnMinRadius = 10.0f;
    t.spawnMaxRadius = 25.0f;
    t.maxHumans = 12;
    t.currentHumans = 0;
    frames(40);
    EXPECT_EQ(t.currentHumans, 12);
    const auto people = world->instancesOf("StreetTest.Crowd");
    ASSERT_EQ(people.size(), 12u);
    for (auto* p : people) {
        const glm::vec3 at = p->transform().position();
        const float r = flat(at, {0.0f, 0.0f, 0.0f});
        // Spawn points may lie up to 4 m off the ring, so distances from 6 to 29 m pass.
        EXPECT_GE(r, 10.0f - 4.0f);
        EXPECT_LE(r, 25.0f + 4.0f);
        // The box is centred 1 m above the feet, so a spawn point counts as hidden only if the
        // body standing on it is out of view too.
        EXPECT_FALSE(camObject->getComponent<engine::Camera>()->canSee(
            engine::Bounds(at + glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 2.0f, 1.0f))))
            << "out of view";
        EXPECT_LE(std::abs(at.x), 30.0f);
    }
    // Filling up was given 40 frames, but a lowered limit must take effect within one: seven
    // people go at once, and with a limit of zero the rest follow.
    t.maxHumans = 5;
    frames(1);
    EXPECT_EQ(t.currentHumans, 5);
    EXPECT_EQ(world->instancesOf("StreetTest.Crowd").size(), 5u);
    t.maxHumans = 0;
    frames(1);
    EXPECT_EQ(t.currentHumans, 0);
    EXPECT_TRUE(world->instancesOf("StreetTest.Crowd").empty());
}

TEST_F(StreetTest, TheCrowdReplacesPeopleWhoDieOrAreRemovedFarAway) {
    packages::TrafficManager& t = *world->traffic;
    if (!engine::Templates::exists("StreetTest.Walker"))
        engine::Templates::add("StreetTest.Walker",
                               [this] { return &person({.name = "Walker"})->gameObject(); });
    player->transform().setPosition({0.0f, 0.0f, 0.0f});
    t.player = &player->transform();
    t.humanTemplates = {{"StreetTest.Walker"}};
    t.spawnMinRadius = 5.0f;
    t.spawnMaxRadius = 20.0f;
    t.maxHumans = 3;
    frames(5);
    auto people = world->instancesOf("StreetTest.Walker");
    ASSERT_EQ(people.size(), 3u);
    // Enough damage to kill. The dead person keeps his place in the count as long as the body lies
    // there, so no substitute comes yet.
    people[0]->getComponent<AICharacterControl>()->deadAfterBullet(100);
    frames(3);
    EXPECT_EQ(t.currentHumans, 3) << "the body still lies there";
    // 3.2 seconds, enough for the body to be removed and the gap filled.
    frames(160);
    EXPECT_EQ(t.currentHumans, 3);
    EXPECT_EQ(world->instancesOf("StreetTest.Walker").size(), 3u) << "the dead one replaced";
    auto* far = world->instancesOf("StreetTest.Walker")[1]->getComponent<game::DestroyFarObject>();
    // The ring begins at 5 m, so a limit of 1 m makes this one person too far away where he
    // stands.
    far->clearDistance = 1.0f;
    frames(1);
    // Read after a single frame, between the removal and the refill: the count has to drop with
    // the removal itself, or the spawner would not know that a place is free.
    EXPECT_EQ(t.currentHumans, 2) << "counted off by the removal";
    frames(2);
    EXPECT_EQ(t.currentHumans, 3);
    EXPECT_EQ(world->instancesOf("StreetTest.Walker").size(), 3u);
}

} // namespace
} // namespace streettest
