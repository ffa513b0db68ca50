// The game's rules inside the vehicle package and the player's vehicle interactions: the get-in
// button's mission rules and rate limit, the get-out button's visibility, what a car the player drives
// collects, the driving mission's distance, the drivers thrown out of taken vehicles, the gun pickups
// and the friend of the escort mission.
#include "MissionWorld.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/TriggerVehicle.h"
#include "game/vehicles/VehicleMissionHooks.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficDriver.h"
#include "packages/vehicles/VehicleDashboard.h"
#include "packages/vehicles/VehicleParts.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Prefs;
using glm::vec3;
using missiontest::contentTemplate;
using missiontest::MissionWorld;
using missiontest::PlatformAndStore;
using packages::VehicleManager;
using packages::VehicleStatus;

// Each row sets the state before one press of the get-in button and lists what the press must
// leave behind. The status and the level work together: the same level can act on one status and
// ignore another.
struct GetInCase {
    const char* name;
    int level;
    bool onMission;
    VehicleStatus status;
    int checkpoint; // the content entry copied, -1 none
    // Expected value of isCarDrive after the press. The GetOutButton cases show its effect: while
    // it is set, the get-out button stays hidden even with the vehicle standing.
    bool locks;
    bool hidesMarkers;
    bool hidesContent; // the content already running is switched off
};

class GetInRules : public testing::TestWithParam<GetInCase> {};

TEST_P(GetInRules, ThePressRunsTheMissionsRule) {
    const GetInCase& c = GetParam();
    PlatformAndStore platform;
    MissionWorld world;
    // The first frame lets the controller make its own level choice on opening. The level and
    // mission flag are set after it so that the choice can't overwrite them.
    world.frame();
    world.ui->currentLevel = c.level;
    world.ui->onMission = c.onMission;
    world.vehicleMarkers->setActive(true);
    // A plain object plays the content already running. Its identity and active flag later tell
    // whether the press replaced it, switched it off or left it alone.
    GameObject* running = GameObject::create("RunningContent");
    world.ui->level_Checkpoint = running;
    world.vehicles->status = c.status;

    world.vehicles->GetInVehicle();

    EXPECT_TRUE(VehicleManager::driving);
    // No frame runs between the press and this check, so the timer still holds its full three
    // seconds and can be compared without a tolerance.
    EXPECT_FLOAT_EQ(world.vehicles->drivingTimer, 3.0f);
    EXPECT_EQ(world.vehicles->isCarDrive, c.locks);
    EXPECT_EQ(world.vehicleMarkers->activeSelf(), !c.hidesMarkers);
    EXPECT_EQ(running->activeSelf(), !c.hidesContent);
    // Counting copies of each entry from 0 to 12 catches a wrong entry as well as a missing one.
    // For a row with checkpoint -1 no k matches, so every count must be zero.
    for (int k = 0; k <= 12; ++k) {
        const std::size_t made = world.instancesOf(contentTemplate(k)).size();
        EXPECT_EQ(made, k == c.checkpoint ? 1u : 0u) << "entry " << k;
    }
    if (c.checkpoint >= 0) {
        ASSERT_TRUE(world.ui->level_Checkpoint);
        // Besides making the copy, the press has to point level_Checkpoint at it. The "(Clone)"
        // suffix tells the copy from its template.
        EXPECT_EQ(world.ui->level_Checkpoint->name(), contentTemplate(c.checkpoint) + "(Clone)");
    } else {
        EXPECT_EQ(world.ui->level_Checkpoint.get(), running);
    }
}

// Rows come in pairs where the status decides. Level 3 with AI copies entry 1, locks and hides the
// markers, while level 3 with EmptyOff does nothing; level 4 is the reverse, acting on EmptyOff
// with entry 2 and ignoring AI. Levels 10 and 14 lock without copying any content, and level 11 is
// the row that also switches the running content off.
INSTANTIATE_TEST_SUITE_P(
    Vehicles, GetInRules,
    testing::Values(
        GetInCase{"ThreeTakesATrafficCar", 3, true, VehicleStatus::AI, 1, true, true, false},
        GetInCase{"ThreeIgnoresAParkedCar", 3, true, VehicleStatus::EmptyOff, -1, false, false, false},
        GetInCase{"FourTakesAnyVehicle", 4, true, VehicleStatus::EmptyOff, 2, true, false, false},
        GetInCase{"FourIgnoresATrafficStatus", 4, true, VehicleStatus::AI, -1, false, false, false},
        GetInCase{"FiveTakesATrafficBike", 5, true, VehicleStatus::AI, 3, true, true, false},
        GetInCase{"NineTakesAnyVehicle", 9, true, VehicleStatus::EmptyOff, 7, true, false, false},
        GetInCase{"TenLocksATrafficCar", 10, true, VehicleStatus::AI, -1, true, true, false},
        GetInCase{"ElevenSwapsTheContent", 11, true, VehicleStatus::EmptyOff, 9, true, false, true},
        GetInCase{"FourteenLocks", 14, true, VehicleStatus::EmptyOff, -1, true, false, false},
        GetInCase{"SixHasNoRule", 6, true, VehicleStatus::EmptyOff, -1, false, false, false},
        GetInCase{"NoMissionNoRule", 4, false, VehicleStatus::EmptyOff, -1, false, false, false}),
    [](const testing::TestParamInfo<GetInCase>& info) { return std::string(info.param.name); });

TEST(VehicleRequests, ARepeatedPressInsideThreeSecondsStillRunsTheRuleButNotTheRequest) {
    PlatformAndStore platform;
    MissionWorld world;
    world.frame();
    world.ui->currentLevel = 4;
    world.ui->onMission = true;
    world.vehicles->GetInVehicle();
    world.run(1.0f);
    const float left = world.vehicles->drivingTimer;
    // One second of frames takes the timer from 3 to about 2. The tolerance covers the frames not
    // adding up to exactly one second.
    EXPECT_NEAR(left, 2.0f, 0.03f);
    VehicleManager::driving = false; // as if something else had cleared it
    world.vehicles->GetInVehicle();
    EXPECT_FALSE(VehicleManager::driving) << "a press inside three seconds asks for nothing";
    // A refused press must not restart the timer, otherwise repeated presses would hold the
    // request back for as long as they went on.
    EXPECT_FLOAT_EQ(world.vehicles->drivingTimer, left);
    // Level 4 copies entry 2 on each press, so two presses leave two copies. The mission rule runs
    // outside the rate limit.
    EXPECT_EQ(world.instancesOf(contentTemplate(2)).size(), 2u) << "but the rule runs again";

    // The get-out button is held back by the same three seconds, then ends the request.
    VehicleManager::driving = true;
    world.vehicles->GetOutVehicle();
    EXPECT_TRUE(VehicleManager::driving);
    // About 2.0 seconds were left, so 2.1 more run the timer out. The next check wants exactly
    // zero, meaning the countdown stops there and doesn't go negative.
    world.run(2.1f);
    EXPECT_FLOAT_EQ(world.vehicles->drivingTimer, 0.0f);
    world.vehicles->GetOutVehicle();
    EXPECT_FALSE(VehicleManager::driving);
    // Getting out starts the same three seconds again, so the two buttons share one timer and each
    // delays the other.
    EXPECT_FLOAT_EQ(world.vehicles->drivingTimer, 3.0f);
}

struct ButtonCase {
    const char* name;
    int kind; // 0 on foot, 1 a car, 2 a bike
    float speed;
    bool locked;
    bool shown;
};

class GetOutButton : public testing::TestWithParam<ButtonCase> {};

TEST_P(GetOutButton, ShowsOnlyOnceTheVehicleStandsAndNeverInAMissionVehicle) {
    const ButtonCase& c = GetParam();
    PlatformAndStore platform;
    MissionWorld world;
    GameObject* button = GameObject::create("GetOut");
    // The button starts in the opposite of the expected state, so a row passes only if the frame
    // really switches it.
    button->setActive(!c.shown);
    world.vehicles->getOutVehicle = button;
    world.vehicles->isCarDrive = c.locked;
    if (c.kind != 0) {
        GameObject* v = GameObject::create("Vehicle");
        // Switched off, the controller leaves the speed it is given alone.
        if (c.kind == 1) {
            auto* car = v->addComponent<packages::CarController>();
            car->setEnabled(false);
            car->speed = c.speed;
        } else {
            auto* bike = v->addComponent<packages::BikeController>();
            bike->setEnabled(false);
            bike->speed = c.speed;
        }
        // The on-foot row skips this block and assigns no vehicle, which must be enough to keep
        // the button hidden.
        world.vehicles->currentVehicle = v;
    }
    world.frame();
    EXPECT_EQ(button->activeSelf(), c.shown);
}

// The speed limit lies between the tested 0.9, which shows the button, and 1.2, which hides it.
// The locked row has speed 0, so the lock alone has to hide the button there.
INSTANTIATE_TEST_SUITE_P(Vehicles, GetOutButton,
                         testing::Values(ButtonCase{"CarStanding", 1, 0.0f, false, true},
                                         ButtonCase{"CarCreepingUnderOne", 1, 0.9f, false, true},
                                         ButtonCase{"CarRolling", 1, 1.2f, false, false},
                                         ButtonCase{"BikeStanding", 2, 0.0f, false, true},
                                         ButtonCase{"BikeRolling", 2, 3.0f, false, false},
                                         ButtonCase{"MissionVehicleStanding", 1, 0.0f, true, false},
                                         ButtonCase{"OnFoot", 0, 0.0f, false, false}),
                         [](const testing::TestParamInfo<ButtonCase>& info) {
                             return std::string(info.param.name);
                         });

// A vehicle body of its own that a pickup's trigger touches, with the player seated in it.
struct PickupDrive {
    GameObject* vehicle = nullptr;
    GameObject* money = nullptr;
    game::TriggerVehicle* player = nullptr;

    // Builds the vehicle, the seated player and the money already overlapping, so that contact
    // needs no driving. The objects belong to the engine and outlive this struct; its members are
    // plain pointers for the test to read.
    PickupDrive(bool bike, VehicleStatus status) {
        vehicle = GameObject::create("Vehicle");
        auto* body = vehicle->addComponent<engine::Rigidbody>();
        // A kinematic body isn't moved by gravity or contacts, so the vehicle stays over the
        // pickup for the whole run.
        body->setIsKinematic(true);
        vehicle->addComponent<engine::BoxCollider>()->setSize({2.0f, 1.5f, 4.0f});
        if (bike)
            vehicle->addComponent<game::BikeComponents>();
        else
            vehicle->addComponent<game::CarComponents>();
        packages::VehicleParts::setStatus(*vehicle, status);
        // The player sits as a child of the vehicle and gets no collider here. The touch is made
        // by the vehicle's box and body, and the player's handler still has to act on it.
        GameObject* seated = GameObject::create("Player", &vehicle->transform());
        player = seated->addComponent<game::TriggerVehicle>();
        money = GameObject::create("MoneyPickup");
        money->setTag("Money");
        // With boxes centred on their objects, the money spans z 0.5 to 1.5 and the vehicle's
        // four-long box reaches z 2, so they overlap from the first step.
        money->transform().setPosition({0.0f, 0.0f, 1.0f});
        auto* box = money->addComponent<engine::BoxCollider>();
        box->setIsTrigger(true);
        box->setSize({1.0f, 1.0f, 1.0f});
    }
};

struct CollectCase {
    const char* name;
    bool bike;
    VehicleStatus status;
    bool collected;
};

class VehiclePickups : public testing::TestWithParam<CollectCase> {};

TEST_P(VehiclePickups, MoneyIsCollectedOnlyByACarThePlayerDrives) {
    const CollectCase& c = GetParam();
    PlatformAndStore platform;
    // The starting total is saved before the world is built, so anything that reads it on opening
    // sees 100.
    Prefs::setInt("Total_Money", 100);
    MissionWorld world;
    // A Ref turns false once its object is destroyed, which is how the test sees the pickup go. A
    // raw pointer would dangle after that.
    engine::Ref<GameObject> money;
    {
        engine::Engine::BuildScope build;
        PickupDrive drive(c.bike, c.status);
        money = drive.money;
    }
    // Fixes the next random draw between 15 and 29 at 22, so a collected pickup gives 100 + 22 =
    // 122, both saved and on the label.
    engine::Random::queueNext(15, 29, 22);
    world.run(0.1f);
    EXPECT_EQ(Prefs::getInt("Total_Money"), c.collected ? 122 : 100);
    EXPECT_EQ(static_cast<bool>(money), !c.collected);
    if (c.collected) {
        EXPECT_EQ(world.rewardText->text, "$ 122");
    }
}

// Two conditions must hold together: the vehicle is a car and its status is Player. Three rows
// break one of them each, the last being a bike the player does drive.
INSTANTIATE_TEST_SUITE_P(Vehicles, VehiclePickups,
                         testing::Values(CollectCase{"PlayersCar", false, VehicleStatus::Player, true},
                                         CollectCase{"TrafficCar", false, VehicleStatus::AI, false},
                                         CollectCase{"LeftCar", false, VehicleStatus::EmptyOn, false},
                                         CollectCase{"PlayersBike", true, VehicleStatus::Player, false}),
                         [](const testing::TestParamInfo<CollectCase>& info) {
                             return std::string(info.param.name);
                         });

// The driving mission under way: level 17 saved and started, its label showing.
struct DrivingMission {
    // Declared before the world so that it is built first and, as members are destroyed in reverse
    // order, outlives the world.
    PlatformAndStore platform;
    std::unique_ptr<MissionWorld> world;
    packages::CarController* car = nullptr;
    packages::VehicleDashboard* dash = nullptr;

    DrivingMission() {
        world = std::make_unique<MissionWorld>();
        world->frame();
        Prefs::setInt("Level", 17); // after the controller's own level choice on opening
        world->ui->currentLevel = 17;
        world->ui->onMission = true;
        world->ui->gameOver = false;
        world->ui->timerCounter = 200.0f;
        world->targetText->gameObject().setActive(true);
        GameObject* v = GameObject::create("Car");
        car = v->addComponent<packages::CarController>();
        car->setEnabled(false); // keeps the speed and gear the test gives it
        world->vehicles->currentVehicle = v;
        world->vehicleCamera->setEnabled(true);
        dash = GameObject::create("Dashboard")->addComponent<packages::VehicleDashboard>();
    }
};

// The label divides the summed speed times time by 3000, so 15000 reads as 5.00. At 3000 a second
// that takes five seconds, which is 320 frames of 1/64 s.
TEST(DrivingMissionDistance, CompletesOnTheFirstUpdatePastFifteenThousand) {
    DrivingMission m;
    // 3000 a frame of 1/64 s: exactly 1/64 of a kilometre on the label each update.
    m.car->speed = 3000.0f;
    m.car->gear = 3;
    // A power of two is exact in binary: each frame adds 46.875 with no rounding, so the sum lands
    // on 15000 itself. A step such as 0.01 could drift past the limit a frame early or late.
    constexpr float dt = 1.0f / 64.0f;
    for (int i = 0; i < 320; ++i)
        m.world->frame(dt);
    // 320 updates: 5.00 exactly, not past it yet.
    EXPECT_FLOAT_EQ(m.world->ui->totalKM, 5.0f);
    EXPECT_EQ(m.world->targetText->text, "5.00/5.00 KM");
    // Exactly 15000 does not complete the mission; the comparison is strict.
    EXPECT_FALSE(m.world->ui->gameOver);
    // The 321st update makes 321/64 = 5.015625 on the label, which prints as 5.02.
    m.world->frame(dt);
    EXPECT_TRUE(m.world->ui->gameOver) << "the update past 15000 completes the mission";
    EXPECT_EQ(m.world->targetText->text, "5.02/5.00 KM");
}

TEST(DrivingMissionDistance, CountsTheSpeedTheTrafficDriverReportsInKilometresAnHour) {
    DrivingMission m;
    GameObject* v = m.world->vehicles->currentVehicle.get();
    v->addComponent<engine::BoxCollider>()->setSize({1.8f, 1.4f, 4.2f});
    auto* body = v->addComponent<engine::Rigidbody>();
    // Without gravity the body keeps the 25 metres a second it is given, so the distance can be
    // worked out beforehand.
    body->setUseGravity(false);
    auto* driver = v->addComponent<packages::TrafficDriver>();
    driver->vehicleStatus = VehicleStatus::Player; // the player took it from the traffic
    // Runs a frame with the traffic driver attached before any speed is set, while the
    // controller's speed has not yet been given a value by the test.
    m.world->frame();
    // The controller's own figure is far off: only the traffic driver's is counted.
    m.car->speed = 3000.0f;
    m.car->gear = 3;
    body->setVelocity(v->transform().forward() * 25.0f); // 90 km/h
    m.world->frame();
    // The frame just run has already counted a little distance, so the second that follows is
    // measured from here.
    const float before = m.world->ui->totalKM;
    ASSERT_NEAR(driver->speed(), 25.0f, 1e-3f);
    m.world->run(1.0f);
    EXPECT_NEAR(driver->speed(), 25.0f, 1e-3f) << "nothing slowed it";
    // 25 m/s is 90 km/h, and 90 for one second over 3000 gives 0.03. Had the controller's 3000
    // been counted, the same second would have added 1.0.
    EXPECT_NEAR(m.world->ui->totalKM - before, 90.0f * 1.0f / 3000.0f, 1e-4f);
    EXPECT_EQ(m.world->targetText->text, "0.03/5.00 KM");
}

// Each row breaks one condition for counting distance: a forward gear, a speed above walking pace,
// or the automatic gearbox.
struct NoDistanceCase {
    const char* name;
    int gear;
    float speed;
    bool automatic;
};

class DrivingMissionStill : public testing::TestWithParam<NoDistanceCase> {};

TEST_P(DrivingMissionStill, CountsNothing) {
    const NoDistanceCase& c = GetParam();
    DrivingMission m;
    m.car->speed = c.speed;
    m.car->gear = c.gear;
    m.dash->automatic = c.automatic;
    // Two seconds at speed 40 would add about 0.027 if counted, and even the walking row would add
    // about 0.0007. Both are far outside what the float comparison with zero accepts.
    m.world->run(2.0f);
    EXPECT_FLOAT_EQ(m.world->ui->totalKM, 0.0f);
    EXPECT_FALSE(m.world->ui->gameOver);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, DrivingMissionStill,
                         testing::Values(NoDistanceCase{"Reverse", -1, 40.0f, true},
                                         NoDistanceCase{"Neutral", 0, 40.0f, true},
                                         NoDistanceCase{"WalkingPace", 1, 1.0f, true},
                                         NoDistanceCase{"ManualGearbox", 2, 40.0f, false}),
                         [](const testing::TestParamInfo<NoDistanceCase>& info) {
                             return std::string(info.param.name);
                         });

// A vehicle's own driver, posed at the seat, with a body that goes limp and a voice.
GameObject* driverIn(engine::Transform& vehicle, vec3 at) {
    GameObject* d = GameObject::create("Driver", &vehicle);
    d->transform().setLocalPosition(at);
    // The driver starts with a kinematic body, a disabled capsule and a silent voice. Being thrown
    // out has to change each of these, so the later checks can't pass on the starting state.
    d->addComponent<engine::Rigidbody>()->setIsKinematic(true);
    auto* capsule = d->addComponent<engine::CapsuleCollider>();
    capsule->setEnabled(false);
    d->addComponent<engine::AudioSource>()->playOnAwake = false;
    d->addComponent<engine::Animator>();
    return d;
}

std::vector<engine::AudioClipPtr> screams() {
    // The clips differ in name so that a test can read which one was picked: a queued draw of 1
    // gives "scream b" and 0 gives "scream a".
    return {engine::AudioClip::fromSamples("scream a", std::vector<float>(22050, 0.1f), 1),
            engine::AudioClip::fromSamples("scream b", std::vector<float>(22050, 0.1f), 1)};
}

TEST(TakenVehicles, ACarsDriverIsThrownOutAtTheDoorDeadWithASound) {
    PlatformAndStore platform;
    MissionWorld world;
    GameObject* car = GameObject::create("Car");
    car->transform().setPosition({10.0f, 0.0f, 0.0f});
    auto* parts = car->addComponent<game::CarComponents>();
    GameObject* seat = GameObject::create("SitPoint", &car->transform());
    seat->transform().setLocalPosition({-0.4f, 0.6f, 0.1f});
    GameObject* door = GameObject::create("HandleTrigger", &car->transform());
    door->transform().setLocalPosition({-1.6f, 0.0f, 0.0f});
    parts->sitPoint = &seat->transform();
    parts->handleTrigger = &door->transform();
    parts->deathSoundClips = screams();
    // Placed three units above the car, well away from the seat, so matching the seat's position
    // proves that the frame moved him there. It is held as a Ref because the body is destroyed
    // later.
    engine::Ref<GameObject> driver = driverIn(car->transform(), {0.0f, 3.0f, 0.0f});
    parts->driver = &driver->transform();

    world.frame();
    EXPECT_EQ(driver->transform().position(), seat->transform().position()) << "seated while it drives";

    // Clearing this flag is the whole signal. The component notices it on the next frame and
    // throws the driver out, so the random draw must be queued before that frame.
    parts->driving = false;
    engine::Random::queueNext(0, 1, 1);
    world.frame();
    // The car drops its reference while the driver object lives on without a parent. From here the
    // two are independent.
    EXPECT_FALSE(parts->driver);
    EXPECT_EQ(driver->transform().parent(), nullptr);
    EXPECT_EQ(driver->transform().position(), door->transform().position());
    EXPECT_FALSE(driver->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(driver->getComponent<engine::CapsuleCollider>()->enabled());
    auto* voice = driver->getComponent<engine::AudioSource>();
    ASSERT_TRUE(voice->clip);
    EXPECT_EQ(voice->clip->name(), "scream b");
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_EQ(driver->getComponent<engine::Animator>(), nullptr) << "its animator is removed";
    // 9.5 seconds and then one more put the checks on either side of the ten-second mark.
    world.run(9.5f);
    EXPECT_TRUE(driver);
    world.run(1.0f);
    EXPECT_FALSE(driver) << "the body goes ten seconds later";
}

// The door point is at x 10 - 1.6 = 8.4, inside the wall's 8.25 to 8.55. Mirrored across the car
// it becomes 10 + 1.6 = 11.6, clear of the car's own box, which ends at 10.9. No death sounds are
// set here, so the throw must also work with an empty clip list.
TEST(TakenVehicles, WithTheDoorAgainstAWallTheDriverIsPutOutOnTheOtherSide) {
    PlatformAndStore platform;
    MissionWorld world;
    GameObject* car = GameObject::create("Car");
    car->transform().setPosition({10.0f, 0.0f, 0.0f});
    car->addComponent<engine::BoxCollider>()->setSize({1.8f, 1.4f, 4.2f});
    auto* parts = car->addComponent<game::CarComponents>();
    GameObject* seat = GameObject::create("SitPoint", &car->transform());
    seat->transform().setLocalPosition({-0.4f, 0.6f, 0.1f});
    GameObject* door = GameObject::create("HandleTrigger", &car->transform());
    door->transform().setLocalPosition({-1.6f, 0.0f, 0.0f});
    parts->sitPoint = &seat->transform();
    parts->handleTrigger = &door->transform();
    engine::Ref<GameObject> driver = driverIn(car->transform(), {0.0f, 3.0f, 0.0f});
    parts->driver = &driver->transform();
    // A wall along the driver's side, right where he would be put.
    GameObject* wall = GameObject::create("Wall");
    wall->transform().setPosition({8.4f, 1.0f, 0.0f});
    wall->addComponent<engine::BoxCollider>()->setSize({0.3f, 2.0f, 6.0f});
    world.frame();

    parts->driving = false;
    world.frame();
    EXPECT_FALSE(parts->driver);
    const vec3 out = driver->transform().position();
    EXPECT_NEAR(out.x, 11.6f, 1e-4f) << "beside the passenger's door";
    EXPECT_NEAR(out.z, 0.0f, 1e-4f);
}

TEST(TakenVehicles, ABikesRiderIsThrownOneAlongX) {
    PlatformAndStore platform;
    MissionWorld world;
    GameObject* bike = GameObject::create("Bike");
    bike->transform().setPosition({0.0f, 0.0f, 5.0f});
    // Turned a quarter, the bike's own x axis lies along the world's z. A throw measured along the
    // bike's axis would therefore fail the checks below, which expect one unit along world x.
    bike->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    auto* parts = bike->addComponent<game::BikeComponents>();
    parts->deathSoundClips = screams();
    engine::Ref<GameObject> rider = driverIn(bike->transform(), {0.0f, 0.8f, -0.2f});
    parts->driver = &rider->transform();
    world.frame();
    // Read after a frame and before the throw, because the rider's world position depends on the
    // bike's turn as well as on his local offset.
    const vec3 riding = rider->transform().position();
    EXPECT_EQ(rider->transform().parent(), &bike->transform()) << "carried by the bike while it rides";

    parts->driving = false;
    engine::Random::queueNext(0, 1, 0);
    world.frame();
    EXPECT_FALSE(parts->driver);
    EXPECT_EQ(rider->transform().parent(), nullptr);
    const vec3 thrown = rider->transform().position();
    EXPECT_NEAR(thrown.x, riding.x + 1.0f, 1e-4f);
    EXPECT_NEAR(thrown.y, riding.y, 1e-4f);
    EXPECT_NEAR(thrown.z, riding.z, 1e-4f);
    // Unlike the car's driver, whose animator is gone after the throw, the rider keeps his in a
    // disabled state. Code that looks it up afterwards gets a different answer for each.
    ASSERT_NE(rider->getComponent<engine::Animator>(), nullptr) << "disabled, not removed";
    EXPECT_FALSE(rider->getComponent<engine::Animator>()->enabled());
    EXPECT_FALSE(rider->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(rider->getComponent<engine::AudioSource>()->clip->name(), "scream a");
    world.run(10.5f);
    EXPECT_FALSE(rider);
}

// The object's name decides which gun is unlocked. The saved key and the reported action are
// separate strings with their own spelling, so one can't be derived from the other.
struct GunPickupCase {
    const char* object;
    const char* key;
    const char* action;
};

class GunPickups : public testing::TestWithParam<GunPickupCase> {};

TEST_P(GunPickups, UnlockTheGunAndReportIt) {
    const GunPickupCase& c = GetParam();
    PlatformAndStore platform;
    MissionWorld world;
    auto* trigger = world.player->gameObject().addComponent<game::TriggerVehicle>();
    engine::Ref<GameObject> pickup = GameObject::create(c.object);
    auto* box = pickup->addComponent<engine::BoxCollider>();
    box->setIsTrigger(true);
    // Drops whatever was recorded while the world opened, since the whole list is compared below.
    platform.analytics->records.clear();
    // The handler is called directly, so neither body nor overlap is needed. The frame after it
    // lets the pickup's removal take effect before the check.
    trigger->OnTriggerEnter(*box);
    world.frame();
    EXPECT_EQ(Prefs::getInt(c.key), 1);
    EXPECT_FALSE(pickup);
    using R = platform::AnalyticsRecord;
    const std::vector<R> expected = {{R::Kind::Event, "Unlock_Gun", {{c.action, "Unlock_Gun"}}}};
    // Comparing the complete list means that a second report or an extra event fails the test, as
    // well as a missing one.
    EXPECT_EQ(platform.analytics->records, expected);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, GunPickups,
                         testing::Values(GunPickupCase{"AK47_Gun(Clone)", "AK_47_PURCHASE", "AK47"},
                                         GunPickupCase{"Machine_Gun(Clone)", "SINGLE_MACHINEGUN_PURCHASE",
                                                       "Machine_Gun"}));

TEST(EscortMission, MeetingTheFriendHandsOverHisCarASecondLater) {
    PlatformAndStore platform;
    MissionWorld world;
    world.frame();
    auto* trigger = world.player->gameObject().addComponent<game::TriggerVehicle>();
    // Somewhere else and facing another way, so that both the move and the reset of the heading
    // show up afterwards.
    world.player->setPosition({5.0f, 0.0f, 5.0f});
    world.player->setEulerAngles({0.0f, 70.0f, 0.0f});
    engine::Ref<GameObject> oldContent = GameObject::create("Level7Content");
    world.ui->level_Checkpoint = oldContent;
    // No tag is set, so the name is what marks this object as the friend.
    engine::Ref<GameObject> friendObject = GameObject::create("Friend");
    auto* box = friendObject->addComponent<engine::BoxCollider>();
    box->setIsTrigger(true);
    trigger->OnTriggerEnter(*box);
    EXPECT_FLOAT_EQ(world.fader->fadeDir, 1.0f) << "the screen fades as the friend is met";
    // 0.9 and then 0.2 seconds bracket the one-second delay: the fade starts at once, while the
    // friend, the old content and the player's place change after it.
    world.run(0.9f);
    EXPECT_TRUE(friendObject);
    world.run(0.2f);
    EXPECT_FALSE(friendObject);
    EXPECT_FALSE(oldContent);
    const vec3 p = world.player->position();
    EXPECT_NEAR(p.x, -70.51f, 1e-3f);
    EXPECT_NEAR(p.y, -99.997f, 1e-3f);
    EXPECT_NEAR(p.z, -13.194f, 1e-3f);
    // An angle of zero means no rotation at all, so the earlier 70 degree turn has been cleared.
    EXPECT_NEAR(glm::angle(world.player->localRotation()), 0.0f, 1e-4f);
    ASSERT_TRUE(world.ui->level_Checkpoint);
    EXPECT_EQ(world.ui->level_Checkpoint->name(), std::string(missiontest::kLevel7Car) + "(Clone)");
    EXPECT_EQ(world.messageText->text, "Now Help ur Friend to reach to the Destination !");
}

TEST(DoorTriggers, LeavingADoorHidesTheButtonAndForgetsTheStatus) {
    PlatformAndStore platform;
    MissionWorld world;
    world.frame();
    auto* trigger = world.player->gameObject().addComponent<game::TriggerVehicle>();
    GameObject* button = GameObject::create("GetIn");
    button->setActive(false);
    world.vehicles->getInVehicle = button;
    world.ui->currentLevel = 10;
    GameObject* car = GameObject::create("Car");
    car->addComponent<packages::CarController>()->setEnabled(false);
    car->addComponent<game::CarComponents>();
    packages::VehicleParts::setStatus(*car, VehicleStatus::AI);
    // The tag is on the door while the status is on the car above it, so the handler has to get
    // from the door to its vehicle to read it.
    GameObject* door = GameObject::create("HandleTrigger", &car->transform());
    door->setTag("HandleTrigger");
    auto* box = door->addComponent<engine::BoxCollider>();
    box->setIsTrigger(true);

    trigger->OnTriggerStay(*box);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(world.vehicles->status, VehicleStatus::AI) << "mission 10 reads the car's status";
    trigger->OnTriggerExit(*box);
    EXPECT_FALSE(button->activeSelf());
    // Leaving puts the status back to EmptyOff, so a later press away from this car can't act on
    // the AI it had read.
    EXPECT_EQ(world.vehicles->status, VehicleStatus::EmptyOff);

    // The car's status is still AI, yet it must not be copied at level 4. The rule for that level
    // acts on EmptyOff and ignores AI, so copying it would stop the press from doing anything for
    // the mission.
    world.ui->currentLevel = 4; // no mission reads the status here
    trigger->OnTriggerStay(*box);
    EXPECT_EQ(world.vehicles->status, VehicleStatus::EmptyOff);
}

} // namespace
