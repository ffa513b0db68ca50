/*
 * Runs street people and vehicles through frames of a small world and checks the state they end
 * in: animator parameters, enabled components, counters and dropped objects. A test builds someone
 * with person(), lets frames() move time on, then disturbs them by a hit, a lock, a collision or a
 * new player position. Where an exact moment matters it calls Update or the hit method itself, so
 * that no movement slips in between. The distance and targetDistance values are squared metres.
 * Component removal after a death shows only once another frame has run, so a frame follows before
 * it is checked.
 */
#include "StreetWorld.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "game/combat/CrossIndication.h"

#include <cmath>

namespace streettest {
namespace {

using game::AICharacterControl;

// ---------------------------------------------------------------------------------------------------
// Each kind of person reaching its behaviour on a real navigation mesh.

TEST_F(StreetTest, PasserByWandersThePavementWithItsMover) {
    // Fields left out of the braces keep the defaults of the fixture's description, so each test
    // names just what makes its person different.
    AICharacterControl* ai = person({.at = {-10.0f, 0.0f, -10.0f}});
    const glm::vec3 start = ai->transform().position();
    frames(1);
    EXPECT_TRUE(std::isfinite(ai->boundsSize));
    // The diagonal of a 60 m square is 1.4142 * 60 = 84.85, and 3 m of slack allows for a mesh
    // whose edge does not follow the square exactly.
    EXPECT_NEAR(ai->boundsSize, std::sqrt(2.0f) * 60.0f, 3.0f) << "the box of the 60 m square";
    frames(200);
    EXPECT_GT(flat(ai->transform().position(), start), 1.5f) << "it walked off";
    EXPECT_GT(anim(*ai).getFloat("Forward"), 0.1f) << "its mover writes the walk";
    EXPECT_EQ(anim(*ai).getInteger("Action"), 0);
    EXPECT_FALSE(ai->isAttacking);
    // The square spans -30 to 30 on x and z, so a wander goal beyond that would lie off the
    // pavement.
    const glm::vec3 goal = ai->agent->destination();
    EXPECT_LE(std::abs(goal.x), 30.0f);
    EXPECT_LE(std::abs(goal.z), 30.0f);
}

// isAttack marks a person who can turn hostile, isAttacking one who already has. Until the first
// hit the brawler acts like a passer-by; the hit flips the second flag and switches the agent off,
// after which the chase runs without it.
TEST_F(StreetTest, BrawlerWandersUntilHitThenChasesAndPunchesAndKicks) {
    AICharacterControl* ai = person({.at = {0.0f, 0.0f, 14.0f}, .isAttack = true});
    frames(5);
    EXPECT_FALSE(ai->isAttacking);
    // 10 is far from fatal, so this hit can only provoke.
    ai->deadAfterBullet(10);
    EXPECT_TRUE(ai->isAttacking);
    EXPECT_FALSE(ai->agent->enabled());
    const float before = flat(ai->transform().position(), player->transform().position());
    frames(60);
    const float after = flat(ai->transform().position(), player->transform().position());
    EXPECT_LT(after, before - 1.5f) << "it runs at the player";
    ASSERT_TRUE(world->engine.objects().size() > 0);
    frames(200); // reach, stand, and the first punch 2 s later
    EXPECT_FLOAT_EQ(ai->targetDistance, 2.0f);
    EXPECT_TRUE(ai->gameObject().getComponent<engine::Rigidbody>()->isKinematic()) << "stands to fight";
    bool punched = false, kicked = false;
    // The blows come at different times, so each one is latched when seen and the loop ends as
    // soon as both have been. 300 frames is only the upper limit.
    for (int i = 0; i < 300 && !(punched && kicked); ++i) {
        frames(1);
        const int action = anim(*ai).getInteger("Action");
        // A limb counts only while its own action plays, 2 for the hand and 3 for the leg, and
        // only if its collider is enabled and a trigger in that same frame.
        if (action == 2) punched = punched || (ai->handCollider->enabled() && ai->handCollider->isTrigger());
        if (action == 3) kicked = kicked || (ai->legCollider->enabled() && ai->legCollider->isTrigger());
    }
    EXPECT_TRUE(punched);
    EXPECT_TRUE(kicked);
}

TEST_F(StreetTest, ChasingGunmanRunsUntilInRangeThenStandsAndShoots) {
    // 25 is squared, so this gunman stands once it is within 5 m.
    AICharacterControl* ai = person({.at = {0.0f, 0.0f, 5.0f},
                                     .isAttacking = true,
                                     .isShoot = true,
                                     .targetDistance = 25.0f,
                                     .armed = true});
    frames(1);
    EXPECT_EQ(manager(*ai)->weapons.front().weaponScript->target.get(), &player->transform())
        << "aimed at start";
    EXPECT_FALSE(anim(*ai).getBool("Idle"));
    EXPECT_FLOAT_EQ(anim(*ai).getFloat("Forward"), 1.0f) << "runs straight";
    int frame = 0;
    // Waits for the first standing frame instead of a fixed count, because the checks below depend
    // on that very moment. The counter gives up after 400 frames, and the assertion that follows
    // then ends the test.
    while (!anim(*ai).getBool("Idle") && frame++ < 400)
        frames(1);
    ASSERT_TRUE(anim(*ai).getBool("Idle"));
    EXPECT_LE(ai->distance, 25.0f);
    EXPECT_FALSE(manager(*ai)->isShoot) << "half a second before the first shot";
    // The frame counts here fit 0.02 s a frame: 26 frames make 0.52 s, just past the half second
    // of waiting.
    frames(26);
    EXPECT_TRUE(manager(*ai)->isShoot);
    // The player runs off: the gunman chases again and stops shooting.
    player->transform().setPosition({0.0f, 0.0f, 29.0f});
    // From z 29 the player is again more than 5 m off, so the standing state has to be undone
    // along with the shooting.
    frames(2);
    EXPECT_FALSE(anim(*ai).getBool("Idle"));
    EXPECT_FALSE(manager(*ai)->isShoot);
}

TEST_F(StreetTest, PathGunmanWalksItsLoopAndStopsToShootInRange) {
    // Keeps the player far beyond the 6 m range (36 squared) for the whole loop. Its nearest
    // corner is at (-6, -6), still 34 m short on z alone, so nothing interrupts the walk.
    player->transform().setPosition({0.0f, 0.0f, 28.0f});
    AICharacterControl* ai = person({.at = {-10.0f, 0.0f, -10.0f},
                                     .isAttacking = true,
                                     .isPath = true,
                                     .targetDistance = 36.0f,
                                     .armed = true});
    auto* path = ai->gameObject().addComponent<packages::WaypointMover>();
    // Relative waypoints are offsets from where the person starts: (4, 0, 4) means (-6, 0, -6)
    // here. The last one, zero, leads back to the start and closes a loop of 16 m.
    path->relative = true;
    path->waypoints = {{4, 0, 0}, {4, 0, 4}, {0, 0, 4}, {0, 0, 0}};
    frames(1000);
    EXPECT_GE(path->laps, 1) << "round the loop at a walk";
    EXPECT_NEAR(ai->transform().position().y, 0.0f, 0.25f) << "on the pavement";
    EXPECT_FLOAT_EQ(anim(*ai).getFloat("Forward"), 0.4f);
    // The player comes within 6 m: it stops, stands, holds its path and shoots.
    player->transform().setPosition(ai->transform().position() + glm::vec3(0.0f, 0.0f, 5.0f));
    // The player is 5 m away, 25 against 36, so the gunman stops. 30 frames, 0.6 s, also cover the
    // half second before it may shoot.
    frames(30);
    EXPECT_TRUE(anim(*ai).getBool("Idle"));
    EXPECT_TRUE(path->paused);
    EXPECT_FLOAT_EQ(anim(*ai).getFloat("Forward"), 0.0f);
    EXPECT_TRUE(manager(*ai)->isShoot);
    // Taken once it has stopped. The same point later serves as the mark from which walking on is
    // measured.
    const glm::vec3 held = ai->transform().position();
    frames(50);
    EXPECT_LT(flat(ai->transform().position(), held), 0.05f);
    // Out of range it does not turn after the player and walks on.
    player->transform().setPosition(held + glm::vec3(20.0f, 0.0f, 0.0f));
    // 20 m is 400 squared, far over 36. The facing is compared after a single frame, before a walk
    // along the path has had time to turn the person by itself.
    const glm::quat facing = ai->transform().rotation();
    frames(1);
    EXPECT_FALSE(anim(*ai).getBool("Idle"));
    EXPECT_FALSE(path->paused);
    EXPECT_FALSE(manager(*ai)->isShoot);
    // A quaternion and its negative describe the same rotation, hence the absolute value: 1 means
    // the facing did not change.
    EXPECT_NEAR(std::abs(glm::dot(facing, ai->transform().rotation())), 1.0f, 1e-3f);
    frames(50);
    EXPECT_GT(flat(ai->transform().position(), held), 0.3f);
}

// OnAttack pins the person to its spot. The range decides only whether it stands aiming and
// shoots; turning toward the player goes on either way, unlike the gunman on a path, which keeps
// its facing when out of range.
TEST_F(StreetTest, SentryNeverMovesAndShootsWhileInRange) {
    AICharacterControl* ai = person({.at = {0.0f, 0.0f, 10.0f},
                                     .isAttacking = true,
                                     .OnAttack = true,
                                     .targetDistance = 200.0f,
                                     .armed = true});
    frames(60);
    EXPECT_LT(flat(ai->transform().position(), {0.0f, 0.0f, 10.0f}), 0.05f);
    EXPECT_TRUE(anim(*ai).getBool("Idle"));
    EXPECT_TRUE(manager(*ai)->isShoot);
    const glm::vec3 f = ai->transform().forward();
    EXPECT_GT(f.z, 0.99f) << "faces the player";
    // 20 m to the side is 400 squared, over the threshold of 200, which is about 14.1 m. The
    // direction also changes from +z to +x, so the facing check can tell a fresh turn from the old
    // one.
    player->transform().setPosition({20.0f, 0.0f, 10.0f});
    frames(30);
    EXPECT_FALSE(anim(*ai).getBool("Idle"));
    EXPECT_FALSE(manager(*ai)->isShoot);
    EXPECT_GT(ai->transform().forward().x, 0.99f) << "keeps facing the player out of range";
    EXPECT_LT(flat(ai->transform().position(), {0.0f, 0.0f, 10.0f}), 0.05f);
}

// The officer starts with isAttack but no shooting flags, so whatever the checks after the hit
// find was set by the hit itself: attacking, shooting, a threshold of 80 (about 8.9 m) and the
// agent off.
TEST_F(StreetTest, PoliceOfficerOnFootBecomesAChasingGunmanWhenHit) {
    AICharacterControl* ai =
        person({.name = "Police (Clone)", .at = {0.0f, 0.0f, -10.0f}, .isAttack = true, .armed = true});
    frames(30);
    EXPECT_FALSE(ai->isAttacking);
    EXPECT_TRUE(ai->agent->enabled());
    ai->deadAfterBullet(5);
    frames(1);
    EXPECT_TRUE(ai->isAttacking);
    EXPECT_TRUE(ai->isShoot);
    EXPECT_FLOAT_EQ(ai->targetDistance, 80.0f);
    EXPECT_FALSE(ai->agent->enabled());
    EXPECT_EQ(manager(*ai)->weapons.front().weaponScript->target.get(), &player->transform());
    // Read one frame after the hit, when the chase has begun, so that the later comparison
    // measures the run alone.
    const float before = ai->distance;
    frames(300);
    EXPECT_LT(ai->distance, before) << "runs in";
    EXPECT_LE(ai->distance, 80.0f);
    EXPECT_TRUE(anim(*ai).getBool("Idle"));
}

TEST_F(StreetTest, TerroristAndPoliceHideTheirGunAtDeathOthersKeepIt) {
    struct Case {
        const char* name;
        bool hidden;
    };
    // The name is the only difference between the cases, so it alone must decide whether the gun
    // is hidden. 40 frames outlast the half second of waiting, and the assertion makes sure each
    // one was shooting when it died.
    for (const Case c :
         {Case{"Terrorist", true}, Case{"Police (Clone)", true}, Case{"Gunman(Clone)", false}}) {
        AICharacterControl* ai = person(
            {.name = c.name, .isAttacking = true, .isShoot = true, .targetDistance = 2000.0f, .armed = true});
        game::WeaponManager* wm = manager(*ai);
        frames(40);
        ASSERT_TRUE(wm->isShoot) << c.name;
        ai->deadAfterBullet(100);
        // Checked before another frame runs: hiding the gun and stopping the shooting belong to
        // the fatal hit itself.
        EXPECT_EQ(!wm->weapons.front().weaponScript->gameObject().activeSelf(), c.hidden) << c.name;
        EXPECT_EQ(!wm->isShoot, c.hidden) << c.name;
        frames(1);
    }
}

// ---------------------------------------------------------------------------------------------------
// The thresholds.

TEST_F(StreetTest, AGunmanExactlyAtItsThresholdStandsOnlyAGreaterDistanceRuns) {
    struct Case {
        float z;
        bool stands;
    };
    // The threshold 4 is 2 m squared. At 2 m the distance equals it and the person stands; at
    // 2.001 m it is 4.004 and the person runs. The comparison is therefore inclusive.
    for (const Case c : {Case{2.0f, true}, Case{2.001f, false}}) {
        AICharacterControl* ai = person({.at = {5.0f, 0.0f, 0.0f},
                                         .isAttacking = true,
                                         .isShoot = true,
                                         .targetDistance = 4.0f,
                                         .armed = true});
        player->transform().setPosition({5.0f, 0.0f, 20.0f});
        // Starting from a running state means that standing, where expected, has to come from the
        // one Update below.
        frames(1); // far off: running
        ASSERT_FALSE(anim(*ai).getBool("Idle"));
        ai->transform().setPosition({5.0f, 0.0f, 20.0f - c.z});
        // Called directly, since a whole frame could move the gunman and spoil the exact distance.
        ai->Update();
        EXPECT_EQ(anim(*ai).getBool("Idle"), c.stands) << c.z;
        EXPECT_FLOAT_EQ(ai->distance, c.z * c.z);
        engine::destroy(&ai->gameObject());
        frames(1);
    }
}

// The way in and the way out differ. A fight starts within 1 m and then widens the threshold to 2,
// about 1.414 m, so small shifts do not break it off. Leaving that band puts the threshold back to
// 1.
TEST_F(StreetTest, BrawlerFightsInsideTheBandAndChasesBeyondIt) {
    AICharacterControl* ai = person({.at = {0.0f, 0.0f, 16.0f}, .isAttack = true, .isAttacking = true});
    // isAttacking is set from the start here, so no first hit switches the agent off; it is done
    // by hand to give the same state.
    ai->agent->setEnabled(false);
    frames(1);
    EXPECT_TRUE(ai->isPunch) << "out of reach first";
    const glm::vec3 at = ai->transform().position();
    // Puts the player exactly d metres ahead of a fixed point and updates at once, so no chase
    // step or physics changes d before it is judged.
    const auto playerAt = [&](float d) {
        player->transform().setPosition(at + ai->transform().forward() * d);
        ai->Update();
    };
    // 0.9 m is 0.81 squared, inside the first threshold of 1, so the fight starts.
    playerAt(0.9f);
    EXPECT_FALSE(ai->isPunch);
    EXPECT_FLOAT_EQ(ai->targetDistance, 2.0f);
    EXPECT_EQ(anim(*ai).getInteger("Action"), 1);
    EXPECT_TRUE(ai->isRoutineRunning("PunchandKick"));
    // Squared these are 1.69, 1.82 and 1.99: all beyond the way in, all still under the widened 2.
    for (float d : {1.3f, 1.35f, 1.41f}) {
        playerAt(d);
        EXPECT_EQ(anim(*ai).getInteger("Action"), 1) << d;
        EXPECT_FLOAT_EQ(ai->targetDistance, 2.0f) << d;
    }
    // 1.42 m is 2.016 squared, just over 2. The routine must stop as well as the action, or it
    // would go on throwing blows during the chase.
    playerAt(1.42f);
    EXPECT_TRUE(ai->isPunch);
    EXPECT_FLOAT_EQ(ai->targetDistance, 1.0f);
    EXPECT_EQ(anim(*ai).getInteger("Action"), 0);
    EXPECT_FALSE(ai->isRoutineRunning("PunchandKick"));
    // 1.2 m is 1.44 squared. That held the fight a moment ago, but with the threshold back at 1 it
    // does not start a new one.
    playerAt(1.2f);
    EXPECT_TRUE(ai->isPunch) << "back in the band, but the way in is 1 m";
}

// isPunch is what permits a fight to start, and it is raised by being out of reach. Someone
// provoked at arm's length has never been out of reach, so no routine starts.
TEST_F(StreetTest, ABrawlerAlreadyWithinReachDoesNotPunchUntilOnceOutOfReach) {
    AICharacterControl* ai = person({.at = {0.0f, 0.0f, 19.4f}, .isAttack = true});
    frames(2);
    ai->deadAfterBullet(1);
    // About 3 s, longer than the 2 s a brawler takes before its first punch, so a routine that had
    // started would show.
    frames(150);
    EXPECT_FALSE(ai->isRoutineRunning("PunchandKick"));
    EXPECT_EQ(anim(*ai).getInteger("Action"), 0);
    EXPECT_LT(ai->distance, 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// The player's lock.

TEST_F(StreetTest, LockByWeaponAndKind) {
    // The first three fields are set before the lock, the last four are expected right after it.
    // tempAfter marks the case where the lock waits for a blow.
    struct Case {
        int gun;
        bool isAttack;
        bool isAction;
        bool frozen;
        bool attackParam;
        bool tempAfter;
        bool gunTargetsMarker;
    };
    const Case cases[] = {
        {2, false, false, true, true, false, true},   // passer-by, firearm: frozen
        {3, true, false, false, false, false, true},  // hostile, firearm: never frozen
        {0, false, false, false, false, true, false}, // passer-by, fists, no blow under way: waits
        {0, false, true, true, true, false, false},   // passer-by, fists, a blow landing: frozen
        {1, true, true, false, false, false, false},  // hostile, knife: nothing
    };
    for (const Case& c : cases) {
        AICharacterControl* ai = person({.at = {3.0f, 0.0f, 0.0f}, .isAttack = c.isAttack});
        engine::GameObject* marker = engine::GameObject::create("Marker");
        frames(2);
        world->guns->currentGun = c.gun;
        game::ChangeGun::isAction = c.isAction;
        // Cleared for each case, because a firearm lock gives its marker to a gun without a target
        // and one left from an earlier case would stand in the way.
        playerGun->target = nullptr;
        ai->LockAsTarget(player, marker);
        const std::string what = "gun " + std::to_string(c.gun) + (c.isAttack ? " hostile" : " passer-by");
        // True in every case: even a lock that freezes nobody is remembered.
        EXPECT_TRUE(ai->lockTarget) << what;
        EXPECT_EQ(!ai->character->enabled(), c.frozen) << what;
        EXPECT_EQ(!ai->agent->enabled(), c.frozen) << what;
        EXPECT_EQ(anim(*ai).getBool("Attack"), c.attackParam) << what;
        EXPECT_EQ(ai->temp, c.tempAfter) << what;
        EXPECT_EQ(playerGun->target.get() == &marker->transform(), c.gunTargetsMarker) << what;
        // Only a frozen person is sure to have its walk set to zero; the others keep their movers
        // running.
        if (c.frozen) {
            EXPECT_FLOAT_EQ(anim(*ai).getFloat("Forward"), 0.0f) << what;
        }
        engine::destroy(&ai->gameObject());
        engine::destroy(marker);
        frames(1);
    }
}

TEST_F(StreetTest, APasserByLockedWithFistsStopsWanderingAndFreezesOnceABlowLands) {
    AICharacterControl* ai = person({.at = {-5.0f, 0.0f, 0.0f}});
    engine::GameObject* marker = engine::GameObject::create("Marker");
    frames(30);
    world->guns->currentGun = 0;
    ai->LockAsTarget(player, marker);
    // Read after the lock. From here on the goal must stay the same, although the mover is still
    // enabled and the person may finish its walk.
    const glm::vec3 goal = ai->agent->destination();
    frames(20);
    EXPECT_TRUE(ai->character->enabled());
    EXPECT_EQ(ai->agent->destination(), goal) << "no new wander point while locked";
    game::ChangeGun::isAction = true;
    // No frame runs between raising the flag and the checks, so this second lock call has to do
    // the freezing itself and clear the waiting state.
    ai->LockAsTarget(player, marker);
    EXPECT_FALSE(ai->character->enabled());
    EXPECT_TRUE(anim(*ai).getBool("Attack"));
    EXPECT_FALSE(ai->temp);
    // Later locks with a firearm hand the marker to a gun that has no target.
    world->guns->currentGun = 2;
    playerGun->target = nullptr;
    ai->LockAsTarget(player, marker);
    EXPECT_EQ(playerGun->target.get(), &marker->transform());
}

// The marker is parented to a person, so handing it to someone else means changing its parent and
// placing it again 1.2 m above the new one.
TEST_F(StreetTest, TheMarkerWakesAFrozenPersonAndIsMadeAndMovedOverIt) {
    AICharacterControl* ai = person({.at = {2.0f, 0.0f, 18.0f}});
    frames(2);
    engine::Transform* marker = ai->CrossInstantiate();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent(), &ai->transform());
    EXPECT_EQ(marker->gameObject().name(), std::string(kCross) + "(Clone)");
    AICharacterControl* other = person({.at = {-2.0f, 0.0f, 18.0f}});
    other->CrossVisible(marker);
    EXPECT_EQ(marker->parent(), &other->transform());
    EXPECT_EQ(marker->localPosition(), glm::vec3(0.0f, 1.2f, 0.0f));

    // A "Cross" collider entering a frozen person turns its mover and agent on again; the lock stays.
    world->guns->currentGun = 2;
    ai->LockAsTarget(player, &marker->gameObject());
    ASSERT_FALSE(ai->character->enabled());
    engine::GameObject* cross = engine::GameObject::create("Cross marker");
    cross->setTag("Cross");
    // Well away from the person at first, so that the check two frames later proves the trigger's
    // mere existence wakes nobody.
    cross->transform().setPosition({12.0f, 5.0f, 0.0f});
    auto* trigger = cross->addComponent<engine::SphereCollider>();
    trigger->setIsTrigger(true);
    trigger->setRadius(0.3f);
    // Kinematic, so it stays where it is put and does not fall; the test moves it by its
    // transform.
    cross->addComponent<engine::Rigidbody>()->setIsKinematic(true);
    frames(2);
    EXPECT_FALSE(ai->character->enabled()) << "nothing entered yet";
    // One metre above the feet puts it inside the body, and the frames that follow let physics
    // report the entry.
    cross->transform().setPosition(ai->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
    frames(3);
    EXPECT_TRUE(ai->character->enabled());
    EXPECT_TRUE(ai->agent->enabled());
    EXPECT_TRUE(ai->lockTarget);
}

// ---------------------------------------------------------------------------------------------------
// Damage and death.

TEST_F(StreetTest, FirstHitRuleRunsOnceAndOnlyForHostilePeople) {
    AICharacterControl* hostile = person({.at = {0.0f, 0.0f, 0.0f}, .isAttack = true});
    AICharacterControl* calm = person({.name = "Police (Clone)", .at = {5.0f, 0.0f, 0.0f}, .armed = true});
    frames(2);
    hostile->deadAfterBullet(20);
    EXPECT_FLOAT_EQ(hostile->life, 80.0f);
    EXPECT_TRUE(hostile->isAttacking);
    // Switched on as a probe. The first hit turned the agent off, so if the rule ran again on the
    // second hit this would be undone.
    hostile->agent->setEnabled(true);
    hostile->deadAfterBullet(20);
    EXPECT_FLOAT_EQ(hostile->life, 60.0f);
    EXPECT_TRUE(hostile->agent->enabled()) << "the second hit does not run the rule again";

    // The name alone is not enough: without isAttack the threshold stays at 1, where a hostile
    // officer's would become 80.
    calm->deadAfterBullet(10);
    EXPECT_FALSE(calm->isAttacking) << "an officer without isAttack never fights";
    EXPECT_FALSE(calm->isShoot);
    EXPECT_FLOAT_EQ(calm->targetDistance, 1.0f);
}

TEST_F(StreetTest, ASentryBelowSixtyBecomesAChasingGunman) {
    AICharacterControl* ai = person(
        {.isAttack = true, .isAttacking = true, .OnAttack = true, .targetDistance = 200.0f, .armed = true});
    frames(1);
    // 65 - 4 = 61 leaves the sentry as it was; 61 - 6 = 55 crosses 60 and turns it into a chaser.
    // Its threshold then becomes 1000, about 31.6 m.
    ai->life = 65.0f;
    ai->deadAfterBullet(4);
    EXPECT_FALSE(ai->isShoot) << "61 is not below 60";
    ai->deadAfterBullet(6);
    EXPECT_FLOAT_EQ(ai->life, 55.0f);
    EXPECT_TRUE(ai->isShoot);
    EXPECT_FLOAT_EQ(ai->targetDistance, 1000.0f);
}

TEST_F(StreetTest, DeathHappensOnceRagdollSoundTargetingAndRemoval) {
    AICharacterControl* ai = person({.at = {4.0f, 0.0f, 10.0f}});
    engine::GameObject* self = &ai->gameObject();
    // The reference turns false when the object is destroyed. The raw pointer does not, so it is
    // used only while the body is known to exist.
    const engine::Ref<engine::GameObject> body(self);
    frames(2);
    world->guns->currentGun = 2;
    // Both flags are raised beforehand so that the death has something to clear.
    game::CrossIndication::target = true;
    game::ChangeGun::isAction = true;
    auto* targeting = player->getComponent<game::GetNearestEnemy>();
    // Entered by hand, so the empty list later shows that the death took this person out of the
    // targeting.
    targeting->enemies.push_back(&self->transform());
    const int deadBefore = world->ui->citizenDead;
    // Queued before the hit so that the choice of death sound is known; the clip at index 1 is
    // expected below.
    engine::Random::queueNext(0, 1, 1);
    ai->deadAfterBullet(100);
    EXPECT_FALSE(game::CrossIndication::target);
    EXPECT_FALSE(game::ChangeGun::isAction);
    EXPECT_TRUE(self->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(self->getComponent<engine::CapsuleCollider>()->isTrigger());
    EXPECT_FALSE(self->getComponent<engine::Animator>()->enabled());
    EXPECT_FALSE(self->getComponent<packages::ThirdPersonCharacter>()->enabled());
    // The search starts at the first child, leaving out the person's own body. That one becomes
    // kinematic while the bones are let go, so the two must not be mixed.
    for (auto* b :
         self->transform().children().front()->gameObject().getComponentsInChildren<engine::Rigidbody>(true))
        EXPECT_FALSE(b->isKinematic()) << "the bones fall";
    for (auto* c :
         self->transform().children().front()->gameObject().getComponentsInChildren<engine::Collider>(true))
        EXPECT_TRUE(c->enabled());
    auto* voice = self->getComponent<engine::AudioSource>();
    EXPECT_EQ(voice->clip, ai->deathSoundClips[1]);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_TRUE(targeting->enemies.empty());
    EXPECT_EQ(world->ui->citizenDead, deadBefore + 1);
    // A second fatal hit in the same frame does nothing more.
    ai->deadAfterBullet(100);
    EXPECT_EQ(world->ui->citizenDead, deadBefore + 1);
    frames(1);
    // The behaviour is gone after this frame, so ai must not be used from here on; the checks go
    // through self.
    EXPECT_EQ(self->getComponent<AICharacterControl>(), nullptr);
    EXPECT_EQ(self->getComponent<engine::NavMeshAgent>(), nullptr);
    EXPECT_EQ(count(kMoney), 1) << "a passer-by drops money";
    EXPECT_TRUE(body);
    // With the frame before, 141 frames are 2.8 s and the body still lies there; 20 more make 3.2
    // s and it is gone.
    frames(140);
    EXPECT_TRUE(body) << "the body lies 3 s";
    frames(20);
    EXPECT_FALSE(body);
}

TEST_F(StreetTest, KillsCountByTheSavedLevel) {
    struct Case {
        int level;
        const char* name;
        bool counted;
    };
    // Levels 15 and 20 count police only and 16 counts terrorists only, while 3 and 1 count
    // whoever the table tries. The saved level makes this choice, not the level held by the
    // interface.
    const Case cases[] = {
        {15, "Police (Clone)", true},  {15, "Citizen(Clone)", false}, {20, "Police (Clone)", true},
        {20, "Terrorist", false},      {16, "Terrorist", true},       {16, "Citizen(Clone)", false},
        {16, "Police (Clone)", false}, {3, "Citizen(Clone)", true},   {1, "Terrorist", true},
    };
    world->ui->currentLevel = 1; // counts every call
    for (const Case& c : cases) {
        engine::Prefs::setInt("Level", c.level);
        AICharacterControl* ai = person({.name = c.name, .armed = true});
        frames(1);
        // The counter runs on through all cases, so each one is judged by the difference it makes.
        const int before = world->ui->citizenDead;
        ai->deadAfterBullet(150);
        EXPECT_EQ(world->ui->citizenDead - before, c.counted ? 1 : 0) << c.level << " " << c.name;
        frames(1);
    }
}

TEST_F(StreetTest, DropsByKindAndWeapon) {
    struct Case {
        bool isAttack;
        int gun;
        const char* drop;
    };
    // A hostile person leaves bullets when killed with gun 2 or 4 and money with 0 or 1. A
    // passer-by leaves money even when a firearm was used.
    const Case cases[] = {
        {true, 2, kBullets}, {true, 4, kBullets}, {true, 0, kMoney}, {true, 1, kMoney}, {false, 3, kMoney}};
    for (const Case& c : cases) {
        AICharacterControl* ai = person({.at = {1.0f, 0.0f, 2.0f}, .isAttack = c.isAttack});
        frames(1);
        world->guns->currentGun = c.gun;
        const int money = count(kMoney), bullets = count(kBullets);
        ai->deadAfterBullet(200);
        frames(1);
        const bool isMoney = std::string(c.drop) == kMoney;
        EXPECT_EQ(count(kMoney) - money, isMoney ? 1 : 0) << c.gun;
        EXPECT_EQ(count(kBullets) - bullets, isMoney ? 0 : 1) << c.gun;
        // In this constructor w comes first, so (1, 0, 0, 0) is no rotation: drops lie straight
        // however the person stood.
        for (auto* d : world->instancesOf(c.drop))
            EXPECT_EQ(d->transform().rotation(), glm::quat(1, 0, 0, 0));
    }
}

// ---------------------------------------------------------------------------------------------------
// Vehicles.

engine::Collision carHit(engine::GameObject& car, float speed) {
    engine::Collision hit;
    hit.collider = car.getComponent<engine::Collider>();
    hit.rigidbody = car.getComponent<engine::Rigidbody>();
    hit.gameObject = &car;
    hit.transform = &car.transform();
    hit.otherVelocity = {speed, 0.0f, 0.0f};
    hit.relativeVelocity = hit.otherVelocity;
    return hit;
}

// The root carries the tag that tells a police car from others, while the child carries "Vehicle"
// and the collider. It is parked at (25, 25), clear of the people these tests place.
engine::GameObject* car(const char* rootTag = "Untagged") {
    engine::GameObject* root = engine::GameObject::create("CarRoot");
    root->setTag(rootTag);
    engine::GameObject* c = engine::GameObject::create("Car", &root->transform());
    c->setTag("Vehicle");
    c->addComponent<engine::BoxCollider>()->setSize({2.0f, 1.5f, 4.0f});
    c->addComponent<engine::Rigidbody>()->setMass(1200.0f);
    c->transform().setPosition({25.0f, 1.0f, 25.0f});
    return c;
}

TEST_F(StreetTest, RunOverAboveFiveByThePlayersCarDropsMoneyAndCountsOnce) {
    engine::GameObject* playersCar = car();
    // Stands in for the driving state: only the car at this address counts as the player's.
    game::AICharacterControl::drivenByPlayer = [&](const engine::GameObject& v) { return &v == playersCar; };
    struct Case {
        float speed;
        bool dies;
    };
    // 5 itself is survived and 5.1 kills, so the limit is strict.
    for (const Case c : {Case{5.0f, false}, Case{5.1f, true}}) {
        AICharacterControl* ai = person({.at = {-3.0f, 0.0f, 0.0f}});
        engine::GameObject* self = &ai->gameObject();
        const engine::Ref<engine::GameObject> body(self);
        frames(1);
        const int dead = world->ui->citizenDead, money = count(kMoney);
        ai->OnCollisionEnter(carHit(*playersCar, c.speed));
        frames(1);
        EXPECT_EQ(self->getComponent<AICharacterControl>() == nullptr, c.dies) << c.speed;
        EXPECT_EQ(world->ui->citizenDead - dead, c.dies ? 1 : 0) << c.speed;
        EXPECT_EQ(count(kMoney) - money, c.dies ? 1 : 0) << c.speed << ": one drop, none at removal";
        if (c.dies) {
            EXPECT_TRUE(self->getComponent<engine::Rigidbody>()->isKinematic());
            EXPECT_EQ(self->getComponent<engine::NavMeshAgent>(), nullptr);
            // 201 frames since the hit are about 4 s; with the next 60 it is 5.2 s and the body
            // has gone.
            frames(200);
            EXPECT_TRUE(body) << "the body lies 5 s";
            frames(60);
            EXPECT_FALSE(body);
        } else {
            // The survivor is removed so that the next case starts without it.
            engine::destroy(self);
            frames(1);
        }
    }
}

TEST_F(StreetTest, TrafficRunsPeopleOverWithoutCreditAndPoliceCarsAdvanceMissionNineteen) {
    engine::GameObject* traffic = car();
    engine::GameObject* police = car("Police");
    // Only the police car counts as the player's, so the first hit comes from plain traffic: the
    // person's behaviour ends, but with no kill counted and no money.
    game::AICharacterControl::drivenByPlayer = [&](const engine::GameObject& v) { return &v == police; };
    AICharacterControl* a = person({.at = {-3.0f, 0.0f, 0.0f}});
    const engine::Ref<AICharacterControl> behaviour(a);
    frames(1);
    const int dead = world->ui->citizenDead;
    a->OnCollisionEnter(carHit(*traffic, 20.0f));
    frames(1);
    EXPECT_EQ(world->ui->citizenDead, dead);
    EXPECT_EQ(count(kMoney), 0);
    EXPECT_FALSE(behaviour) << "its behaviour ends";

    world->ui->currentLevel = 19;
    world->ui->onMission = true;
    world->ui->gameOver = false;
    // Two short of the 30 needed, so the two hits below give 29 and then 30 and reach the end of
    // the mission.
    world->ui->totalsmash = 28;
    world->ui->targetText->gameObject().setActive(true);
    for (int i = 0; i < 2; ++i) {
        AICharacterControl* p = person({.at = {-3.0f + static_cast<float>(i), 0.0f, 3.0f}});
        frames(1);
        p->OnCollisionEnter(carHit(*police, 12.0f));
        frames(1);
    }
    EXPECT_EQ(world->ui->totalsmash, 30);
    EXPECT_EQ(count(kMoney), 2);
    EXPECT_EQ(world->ui->citizenDead, dead) << "smashes are not kills";
    EXPECT_NE(world->ui->targetText->text, "29/30") << "completion at 30 rewrote or kept the label";
}

TEST_F(StreetTest, ACarDrivenIntoAPersonRunsItOverThroughPhysics) {
    engine::GameObject* c = car();
    game::AICharacterControl::drivenByPlayer = [&](const engine::GameObject& v) { return &v == c; };
    AICharacterControl* ai = person({.at = {10.0f, 0.0f, 0.0f}});
    // With the agent off the person does not wander out of the car's way.
    ai->agent->setEnabled(false);
    engine::GameObject* self = &ai->gameObject();
    frames(5);
    // The box is 2 m wide along x, so its front starts at 5 and has less than 5 m to go. At 12 m/s
    // that takes about 0.4 s, while 40 frames give it 0.8 s.
    c->transform().setPosition({4.0f, 0.8f, 0.0f});
    auto* body = c->getComponent<engine::Rigidbody>();
    // Without gravity the car keeps its height and speed on the way to the person.
    body->setUseGravity(false);
    body->setVelocity({12.0f, 0.0f, 0.0f});
    const int dead = world->ui->citizenDead;
    frames(40);
    EXPECT_EQ(self->getComponent<AICharacterControl>(), nullptr);
    EXPECT_EQ(world->ui->citizenDead, dead + 1);
}

TEST_F(StreetTest, FarRemovalWaitsUntilOutOfView) {
    engine::GameObject* camObject = engine::GameObject::create("Camera");
    auto* cam = camObject->addComponent<engine::Camera>();
    // Far enough that the person is never cut off by the far plane; being in view then depends
    // only on where the camera points.
    cam->farClipPlane = 1000.0f;
    camObject->transform().setPosition({0.0f, 2.0f, 0.0f});
    AICharacterControl* ai = person({.at = {0.0f, 0.0f, 25.0f}});
    const engine::Ref<engine::GameObject> self(&ai->gameObject());
    world->traffic->player = &player->transform();
    world->traffic->currentHumans = 5;
    frames(2);                                              // drawn once: seen
    player->transform().setPosition({0.0f, 0.0f, -130.0f}); // 155 m away, in view ahead of the camera
    frames(3);
    EXPECT_TRUE(self) << "seen";
    EXPECT_EQ(world->traffic->currentHumans, 5);
    // Only the view changes here, not the distance, so the removal that follows comes from the
    // person no longer being seen.
    camObject->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    frames(2);
    EXPECT_FALSE(self);
    EXPECT_EQ(world->traffic->currentHumans, 4) << "counted once";
    // Within the clear distance nobody goes, seen or not.
    const engine::Ref<AICharacterControl> near(person({.at = {0.0f, 0.0f, 10.0f}}));
    // The player is still at z -130 and the camera still looks away. This person, at 140 m, stays,
    // although the one at 155 m was removed.
    frames(3);
    EXPECT_TRUE(near);
}

TEST_F(StreetTest, AVehicleUnderFireIsWreckedOnTheFifthFrameOnce) {
    engine::GameObject* v = engine::GameObject::create("TrafficCar");
    const engine::Ref<engine::GameObject> wreck(v);
    v->addComponent<engine::Rigidbody>()->setVelocity({3.0f, 0.0f, 0.0f});
    v->addComponent<engine::BoxCollider>();
    auto* far = v->addComponent<game::DestroyFarObject>();
    far->vehicle = true;
    world->ui->currentLevel = 1;
    const int dead = world->ui->citizenDead;
    // No frames run between the hits, so the number of calls and the damage decide the wreck, not
    // elapsed time. The component switches itself off on the fifth.
    for (int i = 1; i <= 5; ++i) {
        far->DestoryByMachineGun(20.0f);
        EXPECT_EQ(far->enabled(), i < 5) << i;
    }
    EXPECT_TRUE(v->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(world->ui->citizenDead, dead + 1);
    // A disabled component can still be called directly, so a late hit must not count the wreck a
    // second time.
    far->DestoryByMachineGun(20.0f);
    EXPECT_EQ(world->ui->citizenDead, dead + 1) << "wrecked once";
    EXPECT_FLOAT_EQ(far->life, -20.0f);
    // 240 frames are 4.8 s and the wreck remains; 20 more pass 5 s and it is removed.
    frames(240);
    EXPECT_TRUE(wreck);
    frames(20);
    EXPECT_FALSE(wreck);
}

} // namespace
} // namespace streettest
