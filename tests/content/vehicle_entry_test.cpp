// Getting into the city's parked vehicles and out again, in the play scene: the door opens and shuts,
// the player sits at the seat with his own body and controls off, the vehicle and the vehicle camera
// are his; on getting out he stands beside the driver's door, or, with that side blocked, the other.
#include "PlayAreaFixture.h"
#include "content/vehicles/VehicleWreckKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "packages/character/MainPlayer.h"
#include "packages/character/MainPlayerUserControl.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleCamera.h"
#include "packages/vehicles/VehicleDamage.h"
#include "packages/vehicles/VehicleEntry.h"
#include "packages/vehicles/VehicleManager.h"
#include "packages/vehicles/VehicleParts.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using engine::GameObject;
using packages::EntryPhase;
using packages::VehicleManager;
using packages::VehicleParts;
using packages::VehicleStatus;

// Fixture for getting in and out of a vehicle placed in the play scene. A test calls open() first,
// since player and entry stay null until it has run. It then moves the player by hand, makes a
// request and steps the scene with until(), so that the code under test runs through real frames.
// onFoot() sums up whether the player has his own body and controls back.
class VehicleEntryTest : public content_test::PlayAreaFixture {
protected:
    // The vehicle is put here unrotated, so its sides lie along the world's axes. The blocked-side
    // test counts on that when it shifts its wall along world x.
    static constexpr glm::vec3 kSquare{6.0f, -100.0f, 26.0f};

    GameObject* player = nullptr;
    packages::VehicleEntry* entry = nullptr;

    GameObject* open(const char* templateName) {
        engine_->loadSceneNow("Playarea");
        frames(2);
        packages::TrafficManager::manager->maxHumans = 0;
        // glm's quaternion constructor takes w first, so (1, 0, 0, 0) is no rotation.
        GameObject* v = engine::instantiate(templateName, kSquare, glm::quat(1, 0, 0, 0));
        // A second for the vehicle to come to rest before a test reads the door's position from
        // it.
        frames(60);
        player = &packages::MainPlayer::instance->gameObject();
        entry = player->getComponent<packages::VehicleEntry>();
        return v;
    }
    // Frames until the entry reaches `phase`, at most `seconds` of them.
    bool until(EntryPhase phase, float seconds) {
        // Three seconds make 180 tries. The phase is looked at before a frame is run, so a phase
        // already reached costs no frame, and the return looks once more after the last one.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (entry->phase == phase) return true;
            frames(1);
        }
        return entry->phase == phase;
    }
    // True only when all four hold: collider on, body not kinematic, and both the user control and
    // the player component enabled. A false result therefore means at least one is off, not that
    // all of them are.
    bool onFoot() const {
        return player->getComponent<engine::CapsuleCollider>()->enabled() &&
               !player->getComponent<engine::Rigidbody>()->isKinematic() &&
               player->getComponent<packages::MainPlayerUserControl>()->enabled() &&
               player->getComponent<packages::MainPlayer>()->enabled();
    }
};

// The bike flag picks the controller to look at and says whether a door hinge is expected.
struct EntryCase {
    const char* templateName;
    bool bike;
};

class VehicleEntryRoundTrip : public VehicleEntryTest, public testing::WithParamInterface<EntryCase> {};

// One whole trip on one vehicle: offered the button at the door, getting in, seated, getting out,
// standing on the ground. The steps build on each other, so those that later checks depend on are
// ASSERTs.
TEST_P(VehicleEntryRoundTrip, InAtTheDoorThenOutBesideIt) {
    GameObject* v = open(GetParam().templateName);
    auto* parts = v->getComponent<VehicleParts>();
    ASSERT_NE(parts, nullptr);
    auto& traffic = *packages::TrafficManager::manager;
    VehicleManager& vm = *VehicleManager::manager;
    const glm::vec3 door = parts->doorTrigger()->position();
    engine::Transform* hinge = parts->doorHinge();
    // A car must have a hinge and a bike must not. The door-angle checks below run only where
    // there is one.
    EXPECT_EQ(hinge == nullptr, GetParam().bike);
    // Copied before anything moves the door, as the zero from which the later angles are measured.
    // The bike's value is only a filler and is not read.
    const glm::quat shut = hinge ? hinge->localRotation() : glm::quat(1, 0, 0, 0);

    player->transform().setPosition(door);
    // The player is set down on the spot rather than walked there, so a few frames must pass
    // before the button can be expected to show.
    frames(5);
    ASSERT_TRUE(vm.getInVehicle->activeSelf()) << "the door offers the get-in button";
    vm.GetInVehicle();
    frames(5);
    EXPECT_FALSE(vm.getInVehicle->activeSelf());
    // Five frames after the request only the start is certain: he has left OnFoot, but which phase
    // he is in depends on the timing, so none is named.
    EXPECT_NE(entry->phase, EntryPhase::OnFoot);
    EXPECT_FALSE(onFoot());
    if (hinge) {
        frames(15);
        // The current rotation times the inverse of the shut one is the turn made since, whatever
        // the hinge's rest pose. Twenty frames after the request it must be over 30 degrees.
        EXPECT_GT(glm::angle(hinge->localRotation() * glm::inverse(shut)), glm::radians(30.0f)) << "open";
    }
    ASSERT_TRUE(until(EntryPhase::Seated, 3.0f));
    EXPECT_EQ(VehicleParts::statusOf(*v), VehicleStatus::Player);
    EXPECT_EQ(vm.currentVehicle.get(), v);
    // Hung under the seat, he is carried along by the vehicle's transform.
    EXPECT_EQ(player->transform().parent(), parts->seat());
    EXPECT_FALSE(onFoot());
    // The two cameras trade places: exactly one of them is enabled while he drives, and the
    // reverse is checked after he gets out.
    EXPECT_TRUE(traffic.vehicleCamera->enabled());
    EXPECT_FALSE(traffic.playerCamera->enabled());
    EXPECT_EQ(traffic.vehicleCamera->target.get(), &v->transform()) << "the camera follows the vehicle";
    // Distance and angle come from this vehicle's own view setting, so the car and the bike may
    // each ask for a different view.
    EXPECT_FLOAT_EQ(traffic.vehicleCamera->distance, parts->viewSetting().distance);
    EXPECT_FLOAT_EQ(traffic.vehicleCamera->Angle, parts->viewSetting().Angle);
    if (hinge) {
        EXPECT_LT(glm::angle(hinge->localRotation() * glm::inverse(shut)), 1e-3f) << "shut again";
    }
    if (GetParam().bike) {
        EXPECT_TRUE(v->getComponent<packages::BikeController>()->enabled());
    } else {
        EXPECT_TRUE(v->getComponent<packages::CarController>()->enabled());
    }

    // At 60 frames a second 200 frames are 3.3 seconds.
    frames(200); // past the three seconds that hold back the next request
    vm.GetOutVehicle();
    ASSERT_TRUE(until(EntryPhase::OnFoot, 3.0f));
    EXPECT_EQ(VehicleParts::statusOf(*v), VehicleStatus::EmptyOn);
    EXPECT_EQ(vm.currentVehicle.get(), nullptr);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_TRUE(onFoot());
    EXPECT_TRUE(traffic.playerCamera->enabled());
    EXPECT_FALSE(traffic.vehicleCamera->enabled());
    const glm::vec3 stood = player->transform().position();
    // Read again rather than taken from before the ride, because the vehicle may have shifted
    // since.
    const glm::vec3 doorNow = parts->doorTrigger()->position();
    // Only the distance over the ground counts. Height is left out because the door trigger and
    // the player's origin need not be level.
    EXPECT_LT(glm::length(glm::vec2(stood.x - doorNow.x, stood.z - doorNow.z)), 0.2f);
    if (GetParam().bike) {
        EXPECT_FALSE(v->getComponent<packages::BikeController>()->enabled());
    } else {
        auto* car = v->getComponent<packages::CarController>();
        EXPECT_FALSE(car->enabled());
        // The flag has to stay set on a controller that is already disabled.
        EXPECT_TRUE(car->brake) << "left with the handbrake on";
    }
    // A second for him to settle on the ground before the grounded flag is read.
    frames(60);
    EXPECT_TRUE(player->getComponent<packages::MainPlayer>()->isGrounded) << "standing on the square";
}

INSTANTIATE_TEST_SUITE_P(Vehicles, VehicleEntryRoundTrip,
                         testing::Values(EntryCase{"ParkedCar", false}, EntryCase{"ParkedBike", true}),
                         [](const testing::TestParamInfo<EntryCase>& info) {
                             // The suffix makes the two cases show up as Car and Bike in the
                             // test's name.
                             return std::string(info.param.bike ? "Bike" : "Car");
                         });

// Getting out must pick the far side when something stands at the driver's door. The wall goes up
// only after he is seated, so getting in still happens on the free side.
TEST_F(VehicleEntryTest, WithTheDriversSideBlockedThePlayerGetsOutOnTheOther) {
    GameObject* v = open("ParkedCar");
    auto* parts = v->getComponent<VehicleParts>();
    player->transform().setPosition(parts->doorTrigger()->position());
    frames(3);
    VehicleManager::manager->GetInVehicle();
    ASSERT_TRUE(until(EntryPhase::Seated, 3.0f));
    // A wall put up along the driver's side while he sat.
    const glm::vec3 door = parts->doorTrigger()->position();
    GameObject* wall = GameObject::create("Wall");
    // Half of the 0.8 width is 0.4, so with the box centred on its object the wall reaches from
    // 0.7 left of the door point to 0.1 right of it, and from its height up to 2.0 above. The spot
    // where he would stand is inside it.
    wall->transform().setPosition(door + glm::vec3(-0.3f, 1.0f, 0.0f));
    wall->addComponent<engine::BoxCollider>()->setSize({0.8f, 2.0f, 6.0f});
    frames(200);
    VehicleManager::manager->GetOutVehicle();
    ASSERT_TRUE(until(EntryPhase::OnFoot, 3.0f));
    // Compared in the vehicle's own space, so its heading and place don't matter. A door at local
    // x -1.0 would ask for the player near +1.0.
    const glm::vec3 local = v->transform().inverseTransformPoint(player->transform().position());
    const glm::vec3 doorLocal = v->transform().inverseTransformPoint(door);
    EXPECT_NEAR(local.x, -doorLocal.x, 0.2f) << "beside the passenger's side";
    EXPECT_TRUE(onFoot());
}

// In this mode the key alone starts the entry: GetInVehicle() is not called here. Both ways of not
// asking are tried first, standing at the door and setting the touch flag.
TEST_F(VehicleEntryTest, WithTheKeyboardsControlModeHoldingFAtTheDoorGetsIn) {
    GameObject* v = open("ParkedCar");
    VehicleManager& vm = *VehicleManager::manager;
    vm.controlMode = packages::ControlMode::simple;
    player->transform().setPosition(v->getComponent<VehicleParts>()->doorTrigger()->position());
    frames(10);
    EXPECT_EQ(entry->phase, EntryPhase::OnFoot) << "standing there asks for nothing";
    VehicleManager::driving = true; // the touch request means nothing in this mode
    frames(10);
    EXPECT_EQ(entry->phase, EntryPhase::OnFoot);
    // Put back to false so that the check for true at the end can only be met by what the key
    // press set off.
    VehicleManager::driving = false;
    engine::InputFeed::key(engine::Key::F, true);
    frames(3);
    // The key is let go before he is seated, so the rest of the entry has to run on without it.
    engine::InputFeed::key(engine::Key::F, false);
    EXPECT_NE(entry->phase, EntryPhase::OnFoot);
    ASSERT_TRUE(until(EntryPhase::Seated, 3.0f));
    EXPECT_TRUE(VehicleManager::driving) << "the drive lasts until the get-out request";
    EXPECT_EQ(VehicleParts::statusOf(*v), VehicleStatus::Player);
}

// The explosion ends the ride by itself, without a get-out request, and must do so before the
// vehicle object is destroyed.
TEST_F(VehicleEntryTest, AVehicleBlownUpUnderThePlayerPutsHimOutBeforeTheWreckGoes) {
    GameObject* v = open("ParkedCar");
    ASSERT_NE(v->getComponent<packages::VehicleDamage>(), nullptr) << "every vehicle can be wrecked";
    packages::VehicleDamage& damage = *v->getComponent<packages::VehicleDamage>();
    auto* parts = v->getComponent<VehicleParts>();
    player->transform().setPosition(parts->doorTrigger()->position());
    frames(3);
    VehicleManager::manager->GetInVehicle();
    ASSERT_TRUE(until(EntryPhase::Seated, 3.0f));
    // One more than the health left, so a single blow is enough whatever health the vehicle starts
    // with.
    damage.damage(damage.health + 1.0f); // inside three seconds of getting in: no button could do it
    ASSERT_TRUE(damage.exploded());
    ASSERT_TRUE(until(EntryPhase::OnFoot, 3.0f));
    EXPECT_EQ(player->transform().parent(), nullptr);
    // Unlike the raw pointer, the Ref can be asked after the destroy whether the object is still
    // there.
    engine::Ref<GameObject> wreck = v;
    engine::destroy(v);
    frames(2);
    EXPECT_FALSE(wreck);
    EXPECT_TRUE(packages::MainPlayer::instance) << "the player outlives the wreck";
}

// Follows the on-screen controls through a drive. The pedals are worked by pointer events at their
// places on the screen, so the path from touch to controller is tested too, not just the
// controller.
TEST_F(VehicleEntryTest, AtTheWheelThePedalsDriveAndTheOnFootControlsStandAside) {
    GameObject* v = open("ParkedCar");
    auto* parts = v->getComponent<VehicleParts>();
    GameObject* stick = GameObject::find("Joystick");
    GameObject* punch = GameObject::find("PunchButton");
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(punch, nullptr);
    engine::Ref<GameObject> knife;
    // Walked by hand because GameObject::find passes over inactive objects, as the pedal checks
    // below also rely on, and this button is hidden at the start.
    for (auto& o : engine_->objects())
        if (o->isAlive() && o->name() == "KnifeButton") knife = o.get();
    ASSERT_TRUE(knife);
    ASSERT_FALSE(knife->activeSelf()) << "bare hands: the knife's control is hidden";
    GameObject* gas = GameObject::find("AccelButton");
    EXPECT_EQ(gas, nullptr) << "the pedals show only at the wheel";

    player->transform().setPosition(parts->doorTrigger()->position());
    frames(3);
    VehicleManager::manager->GetInVehicle();
    ASSERT_TRUE(until(EntryPhase::Seated, 3.0f));
    frames(2);
    // The pointers were taken while both controls were showing. Looking them up by name now would
    // give null and tell nothing about their state.
    EXPECT_FALSE(stick->activeSelf());
    EXPECT_FALSE(punch->activeSelf());
    gas = GameObject::find("AccelButton");
    ASSERT_NE(gas, nullptr);

    // A finger held on GAS drives the car off.
    const glm::vec2 at = gas->getComponent<engine::RectTransform>()->screenRect().center();
    // The number names the finger. Its release must carry the same one, and the brake uses
    // another, 8.
    engine::InputFeed::pointerDown(7, at);
    frames(90);
    auto* car = v->getComponent<packages::CarController>();
    EXPECT_FLOAT_EQ(car->accel, 1.0f);
    EXPECT_GT(car->speed, 10.0f);
    engine::InputFeed::pointerUp(7, at);
    frames(2);
    EXPECT_FLOAT_EQ(car->accel, 0.0f);

    // Stopped and out: what showed before shows again, and the knife's control stays hidden.
    // The BRAKE pedal held until the car stands.
    const glm::vec2 brakeAt =
        GameObject::find("BrakeButton")->getComponent<engine::RectTransform>()->screenRect().center();
    engine::InputFeed::pointerDown(8, brakeAt);
    frames(2);
    // The brake pedal works through the same accel value as the gas, with the sign turned, and not
    // through the handbrake flag.
    EXPECT_FLOAT_EQ(car->accel, -1.0f);
    // At most 600 frames, ten seconds. The loop also ends when the time runs out, so the ASSERT
    // after it tells a stopped car from one still rolling.
    for (int i = 0; i < 600 && car->speed >= 1.0f; ++i)
        frames(1);
    engine::InputFeed::pointerUp(8, brakeAt);
    ASSERT_LT(car->speed, 1.0f);
    frames(60);
    VehicleManager::manager->GetOutVehicle();
    ASSERT_TRUE(until(EntryPhase::OnFoot, 3.0f));
    frames(2);
    EXPECT_TRUE(stick->activeSelf());
    EXPECT_TRUE(punch->activeSelf());
    EXPECT_FALSE(knife->activeSelf());
    EXPECT_EQ(GameObject::find("AccelButton"), nullptr);
}

} // namespace
