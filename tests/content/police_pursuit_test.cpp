// The police in the real city: the police car as its template makes it, one chasing the player over the
// city's own streets, and the pursuit rule of the play scene that sends the cars, caps them and lets them
// go again.
#include "StreetFixture.h"
#include "content/playarea/StreetPeople.h"
#include "content/vehicles/PoliceBeacons.h"
#include "content/vehicles/PoliceTemplates.h"
#include "content/vehicles/VehicleLights.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "game/characters/AICharacterControl.h"
#include "game/missions/UIManager.h"
#include "game/vehicles/ChasePolice.h"
#include "game/vehicles/DestroyFarObject.h"
#include "game/vehicles/PolicePursuit.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/EngineSound.h"
#include "packages/vehicles/TrafficManager.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <iterator>
#include <string>

namespace {

using content::vehicles::PoliceTemplates;
using engine::GameObject;
using game::ChasePolice;
using game::PolicePursuit;

// Distance over the ground only: height is left out, so (0, 0, 0) and (3, 9, 4) are 5 apart. The
// chase checks use it so that a difference in height between car and player does not count.
float flat(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Shared by all the pursuit tests. pursuit() looks the instance up at each call, so it should be
// asked for after open() has brought the play scene in.
class PolicePursuitTest : public content_test::StreetFixture {
protected:
    PolicePursuit* pursuit() { return PolicePursuit::instance.get(); }
    // Sixty frames count as a second and the fraction of a frame is dropped: 2.5 s runs 150
    // frames.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f)); }
    // Counts the listed cars that still exist and whose chase is switched on. An entry whose car
    // was destroyed is skipped, but a live car must carry a ChasePolice, since the component is
    // used without a check.
    int chasing() {
        int n = 0;
        for (auto& car : pursuit()->policeCars)
            if (car && car->getComponent<ChasePolice>()->enabled()) ++n;
        return n;
    }
};

TEST_F(PolicePursuitTest, ThePoliceCarChasesThePlayerWithItsLightsFlashingAndItsSirenOn) {
    open();
    // No frame runs between this line and frames(3), so the checks up to there see the car just as
    // instantiate() leaves it: controller on, target found, far removal set up for a vehicle.
    GameObject* car = engine::instantiate(PoliceTemplates::kPoliceCar,
                                          player->transform().position() + glm::vec3(0.0f, 0.0f, 30.0f));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "Police");
    auto* controller = car->getComponent<packages::CarController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->enabled());
    auto* chase = car->getComponent<ChasePolice>();
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->_AIType, game::AIType::ChasePlayer);
    // Compared by address: the chase must hold the player's own transform, not merely one at the
    // same place.
    EXPECT_EQ(chase->targetChase.get(), &player->transform());
    EXPECT_EQ(chase->carController.get(), controller);
    auto* far = car->getComponent<game::DestroyFarObject>();
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(far->vehicle);
    EXPECT_FALSE(far->human);
    EXPECT_EQ(far->myRoot.get(), car);
    EXPECT_TRUE(far->myBody);

    // The lights and the siren are read only after a few frames, because they follow the state of
    // the chase as the scene runs.
    frames(3);
    auto* lights = car->getComponentInChildren<content::vehicles::VehicleLights>();
    auto* sound = car->getComponent<packages::EngineSound>();
    ASSERT_NE(lights, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(lights->flashing);
    EXPECT_TRUE(sound->siren);
    // Only the chase is switched off here. One frame later both lights and siren must have
    // followed it, so neither may keep a state of its own.
    chase->setEnabled(false);
    frames(1);
    EXPECT_FALSE(lights->flashing) << "no chase, no lights";
    EXPECT_FALSE(sound->siren);
}

// Loads a scene in which the chase finds no target. Within five frames it has to switch itself off
// and log the fact, and the lights stay dark as a result.
TEST_F(PolicePursuitTest, OutOfThePlaySceneAPoliceCarHasNobodyToChase) {
    engine_->loadSceneNow("Vehicles");
    frames(2);
    GameObject* car = engine::instantiate(PoliceTemplates::kPoliceCar, glm::vec3(0.0f, 0.0f, 40.0f));
    ASSERT_NE(car, nullptr);
    frames(5);
    EXPECT_FALSE(car->getComponent<ChasePolice>()->enabled());
    // Matched against the text as it is logged, odd wording included, so a change to the message
    // has to be made in both places.
    EXPECT_TRUE(engine::Debug::contains("Target Chase Couldn't Found!"));
    EXPECT_FALSE(car->getComponentInChildren<content::vehicles::VehicleLights>()->flashing);
}

TEST_F(PolicePursuitTest, APoliceCarOnTheCitysStreetsCatchesUpWithThePlayerDownTheRoad) {
    open();
    ASSERT_NE(pursuit(), nullptr);
    // With a cap of zero the pursuit adds no cars, and the one placed by hand below is the one
    // measured.
    pursuit()->maxPolice = 0;
    // The longest road lane of the city: the car at its start, the player standing on it further on.
    const packages::LaneGraph& lanes = pursuit()->network->lanes;
    // -1 stands for no road lane found yet. The test for it comes first in the condition, so
    // lane(-1) is never asked for. Of equally long lanes the first is kept.
    int longest = -1;
    for (int i = 0; i < static_cast<int>(lanes.size()); ++i)
        if (lanes.lane(i).kind == packages::LaneKind::Road &&
            (longest < 0 || lanes.lane(i).length > lanes.lane(longest).length))
            longest = i;
    ASSERT_GE(longest, 0);
    // Both points must lie on the lane with room to spare: the car starts at 10 m and the player
    // stands at 80 m, which leaves 70 m to drive.
    ASSERT_GT(lanes.lane(longest).length, 90.0f);
    const packages::LanePoint start = lanes.pointAt(longest, 10.0f);
    const packages::LanePoint stand = lanes.pointAt(longest, 80.0f);
    player->transform().setPosition(stand.point);
    frames(2);
    // Turns the lane's direction into a rotation about the vertical that brings +z onto it. A lane
    // running along +x gives atan2(1, 0), a quarter turn, so the car starts facing down the road.
    const float yaw = std::atan2(start.direction.x, start.direction.z);
    GameObject* car = engine::instantiate(PoliceTemplates::kPoliceCar, start.point,
                                          glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    ASSERT_NE(car, nullptr);
    auto* chase = car->getComponent<ChasePolice>();
    // Read once, since the player stands still. The distances in the loop are all taken to this
    // spot.
    const glm::vec3 at = player->transform().position();
    float nearest = flat(car->transform().position(), at);
    float fastest = 0.0f;
    // At most 1200 frames, twenty seconds at sixty a second, ending early once the car has come
    // within 12 m. The nearest distance and the top speed are kept across frames, so the checks
    // below do not depend on where the car is at the end.
    for (int i = 0; i < 60 * 20 && nearest > 12.0f; ++i) {
        frames(1);
        nearest = std::min(nearest, flat(car->transform().position(), at));
        fastest = std::max(fastest, car->getComponent<packages::CarController>()->speed);
    }
    EXPECT_LT(nearest, 12.0f);
    // The car must still hold a path when it arrives, which ties the approach to the navigator and
    // not to a lucky straight run.
    EXPECT_TRUE(chase->navigator->hasPath());
    EXPECT_GT(fastest, 20.0f) << "driven, not crept";
    EXPECT_LE(fastest, PoliceTemplates::kChaseSpeed + 3.0f) << "held near the chase speed";
}

// Walks the wanted level up through its thresholds and checks after each step that the number of
// cars has caught up with the level and gone no further.
TEST_F(PolicePursuitTest, KillsRaiseTheWantedLevelAndEachLevelSendsOneMorePoliceCarUpToThree) {
    open();
    PolicePursuit* police = pursuit();
    ASSERT_NE(police, nullptr);
    EXPECT_EQ(police->player.get(), &player->transform());
    EXPECT_EQ(police->wantedLevel, 0);
    EXPECT_FLOAT_EQ(police->coolDownTime, 45.0f);
    EXPECT_EQ(police->maxPolice, 3);
    // Shortened so that each step below needs a few seconds only; the waits are worked out from
    // this value.
    police->spawnInterval = 1.0f;
    seconds(2.0f);
    EXPECT_EQ(engine::GameObject::findWithTag("Police"), nullptr) << "no crime, no police";

    // A passer-by shot dead is reported to the mission controller, and so to the police.
    GameObject* victim = spawn(content::StreetPeople::kCitizen, {0.0f, 0.0f, 6.0f});
    ASSERT_NE(victim, nullptr);
    frames(2);
    // The death goes through the character itself, not through Crime(), to cover the whole route
    // of the report. Exactly one crime must arrive, so one death may not be counted twice.
    victim->getComponent<game::AICharacterControl>()->deadAfterBullet(1000);
    EXPECT_EQ(police->crimes, 1);
    EXPECT_EQ(police->wantedLevel, 1);

    struct Step {
        int crimes; // reported in all by the end of the step
        int level;
        int cars;
    };
    // Both sides of the thresholds are covered: level 2 begins at three crimes and still holds at
    // five, level 3 begins at six, and twelve crimes raise neither the level nor the number of
    // cars beyond three.
    for (const Step s : {Step{1, 1, 1}, Step{3, 2, 2}, Step{5, 2, 2}, Step{6, 3, 3}, Step{12, 3, 3}}) {
        SCOPED_TRACE(s.crimes);
        // Tops the total up to the step's figure. The first step adds nothing, as the passer-by's
        // death already made it one. The loop relies on Crime() raising the count at each call.
        while (police->crimes < s.crimes)
            police->Crime();
        EXPECT_EQ(police->wantedLevel, s.level);
        // One interval for each car and a second over: three cars get 4 s. After the kill the
        // waits come to 16 s in all, well inside the 45 s cool-down, so the level cannot drop in
        // between.
        seconds(police->spawnInterval * static_cast<float>(s.cars) + 1.0f);
        EXPECT_EQ(static_cast<int>(police->policeCars.size()), s.cars);
        EXPECT_EQ(chasing(), s.cars);
    }
    for (auto& car : police->policeCars) {
        ASSERT_TRUE(car);
        EXPECT_EQ(car->tag(), "Police");
        EXPECT_EQ(car->getComponent<ChasePolice>()->targetChase.get(), &player->transform());
    }
}

// Asks for a place twenty times over. No frame runs in the loop, so the player and the camera stay
// where they are and each answer is judged against the same view.
TEST_F(PolicePursuitTest, APoliceCarAppearsOnARoadLaneOutOfViewAtTheSpawnDistance) {
    open();
    PolicePursuit* police = pursuit();
    ASSERT_NE(police, nullptr);
    auto* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const auto p = police->spawnPoint();
        // The answer is optional and may be empty when no place fits, so it is checked before use.
        ASSERT_TRUE(p.has_value());
        const float d = flat(p->point, player->transform().position());
        EXPECT_GE(d, 60.0f);
        EXPECT_LE(d, 120.0f);
        EXPECT_EQ(police->network->lanes.lane(p->lane).kind, packages::LaneKind::Road);
        // A box about the size of a car, 1.8 m high and raised by half of that, so that it rests
        // on the road. Testing the point alone would let a car's roof or bonnet show.
        EXPECT_FALSE(camera->canSee(
            engine::Bounds(p->point + glm::vec3(0.0f, 0.9f, 0.0f), glm::vec3(2.2f, 1.8f, 5.0f))));
    }
}

TEST_F(PolicePursuitTest, TheWantedLevelCoolsDownWithoutCrimesAndThePoliceAreLetGo) {
    open();
    PolicePursuit* police = pursuit();
    ASSERT_NE(police, nullptr);
    // The timeline below is built on these 8 s: a crime, 6 s of calm, a second crime, then 6 s and
    // 2.5 s more.
    police->coolDownTime = 8.0f;
    police->Crime();
    seconds(1.0f);
    ASSERT_EQ(police->policeCars.size(), 1u);
    // Held separately because the pursuit empties its list on letting go. The reference turns
    // false once the car is destroyed, which the end of the test relies on.
    engine::Ref<GameObject> car = police->policeCars.front();
    seconds(5.0f);
    police->Crime(); // a fresh crime starts the calm over
    EXPECT_EQ(police->wantedLevel, 1);
    seconds(6.0f);
    // By now 12 s have passed since the first crime, so the level would already be gone had the
    // second one not restarted the clock.
    EXPECT_EQ(police->wantedLevel, 1) << "six calm seconds are not eight";
    seconds(2.5f);
    EXPECT_EQ(police->wantedLevel, 0);
    EXPECT_EQ(police->crimes, 0);
    EXPECT_TRUE(police->policeCars.empty());
    // Letting go takes the car off the list and stops its chase, but does not destroy it.
    ASSERT_TRUE(car);
    EXPECT_FALSE(car->getComponent<ChasePolice>()->enabled());
    EXPECT_FALSE(car->getComponentInChildren<content::vehicles::VehicleLights>()->flashing);
    seconds(2.0f);
    EXPECT_EQ(police->policeCars.size(), 0u) << "no new car once the level is down";

    // Left behind out of view, the released car is removed.
    player->transform().setPosition(car->transform().position() + glm::vec3(0.0f, 0.0f, 400.0f));
    seconds(1.0f);
    EXPECT_FALSE(car);
}

// The cool-down keeps its ordinary length here, and the level must fall within two frames, so
// distance alone has ended the pursuit.
TEST_F(PolicePursuitTest, GettingFarFromEveryPoliceCarEndsThePursuitAtOnce) {
    open();
    PolicePursuit* police = pursuit();
    ASSERT_NE(police, nullptr);
    police->Crime();
    seconds(1.0f);
    ASSERT_EQ(police->policeCars.size(), 1u);
    engine::Ref<GameObject> car = police->policeCars.front();
    const glm::vec3 p = car->transform().position();
    // Still within reach: the chase goes on.
    const glm::vec3 away = glm::normalize(
        glm::vec3(player->transform().position().x - p.x, 0.0f, player->transform().position().z - p.z));
    // The direction is a unit vector along the ground, which puts the player at exactly this
    // distance from the car's recorded place. The car may roll on during the two frames, hence the
    // margins of 10 m inside and 5 m outside.
    player->transform().setPosition(p + away * (police->escapeDistance - 10.0f));
    frames(2);
    EXPECT_EQ(police->wantedLevel, 1);
    player->transform().setPosition(p + away * (police->escapeDistance + 5.0f));
    frames(2);
    EXPECT_EQ(police->wantedLevel, 0);
    EXPECT_TRUE(police->policeCars.empty());
    // Let go, it is the street's again: gone with the far removal if out of view, else its driver stopped.
    if (car) {
        EXPECT_FALSE(car->getComponent<ChasePolice>()->enabled());
    }
    frames(30);
    EXPECT_EQ(police->policeCars.size(), 0u) << "no new car once the level is down";
}

// Chases from where the pursuit itself sends its cars, round a player standing at the roadside in
// different parts of the city: the police must get there round the corners, not pin themselves on
// the pavement's furniture on the way.
TEST_F(PolicePursuitTest, PoliceCarsSentAfterThePlayerReachHimRoundTheCitysCorners) {
    open();
    PolicePursuit* police = pursuit();
    ASSERT_NE(police, nullptr);
    const packages::LaneGraph& lanes = police->network->lanes;
    struct Trial {
        int seed;
        glm::vec3 near; // the player stands at the roadside nearest to this
    };
    const Trial trials[] = {
        {11, {0.0f, 0.0f, -40.0f}}, {12, {60.0f, 0.0f, 80.0f}}, {13, {-90.0f, 0.0f, 30.0f}}};
    int reached = 0;
    for (const Trial& t : trials) {
        SCOPED_TRACE(t.seed);
        // Seeded anew for each trial, so the trial draws the same numbers whatever the ones before
        // it used up.
        engine::Random::seed(static_cast<std::uint64_t>(t.seed));
        const packages::LanePoint kerb = lanes.nearest(t.near);
        ASSERT_TRUE(kerb.valid());
        // Off the lane towards the kerb, as a player on foot by the road stands.
        const glm::vec3 side = glm::cross(kerb.direction, glm::vec3(0.0f, 1.0f, 0.0f));
        // For a lane heading +z the cross product gives -x, so the player ends up 3 m to the +x
        // side of it.
        player->transform().setPosition(kerb.point - side * 3.0f);
        frames(2);
        GameObject* car = nullptr;
        // SpawnPolice() returns null when it has sent no car. It is tried again once a frame, for
        // up to 120 frames, and is called directly, with no crime reported first.
        for (int i = 0; i < 120 && !car; ++i) {
            car = police->SpawnPolice();
            if (!car) frames(1);
        }
        ASSERT_NE(car, nullptr);
        // The car can be removed on its way, which would leave the plain pointer dangling. From
        // here on it is reached through this reference, and the loop ends when that turns false.
        engine::Ref<GameObject> held = car;
        const glm::vec3 at = player->transform().position();
        bool there = false;
        // Thirty frames a second: the physics still steps every 0.02 s, the rest of the frame runs less.
        for (int i = 0; i < 30 * 45 && !there && held; ++i) {
            engine_->frame(1.0f / 30.0f);
            there = held && flat(held->transform().position(), at) < 10.0f;
        }
        reached += there ? 1 : 0;
        EXPECT_TRUE(there) << (held ? "still " + std::to_string(flat(held->transform().position(), at)) +
                                          " m away"
                                    : std::string("removed on the way"));
        // Clears the way for the next trial: the car goes, the list is emptied so that it does not
        // count as sent, and two frames let the removal take effect.
        if (held) engine::destroy(held.get());
        police->policeCars.clear();
        frames(2);
    }
    EXPECT_EQ(reached, static_cast<int>(std::size(trials)));
    EXPECT_FALSE(engine::Debug::contains("Failed to create agent")) << "every navigator found the mesh";
}

} // namespace
