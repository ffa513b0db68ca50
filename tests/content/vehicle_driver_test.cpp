// A traffic vehicle's own driver, in the play scene with Bullet: he is the parts holder's driver, kept at
// the seat while the vehicle drives on the city's lanes; the player taking the vehicle throws him out
// beside it, his legs showing again, to fall dead on the road clear of the vehicle; a wreck keeps him at
// the wheel, burnt with it, and takes him when it goes.
#include "StreetFixture.h"

#include "content/vehicles/PoliceTemplates.h"
#include "content/vehicles/TrafficTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/ChasePolice.h"
#include "game/vehicles/DestroyFarObject.h"
#include "packages/character/Ragdoll.h"
#include "packages/streets/TrafficLights.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficDriver.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleManager.h"
#include "packages/vehicles/VehicleParts.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using content::vehicles::TrafficTemplates;
using engine::GameObject;
using engine::Transform;
using packages::VehicleManager;
using packages::VehicleParts;

// The parts holder's driver and seat, whichever kind of vehicle it is.
struct Seat {
    Transform* driver = nullptr;
    Transform* sitPoint = nullptr;
    Transform* handleTrigger = nullptr;
};

// Reads the holder as it is at the moment of the call, so ask again after anything that may change
// it: a Seat kept from earlier still points at a driver the vehicle has since let go. The pointers
// own nothing, and all three are null for an object with neither component.
Seat seatOf(GameObject& v) {
    if (auto* car = v.getComponent<game::CarComponents>())
        return {car->driver.get(), car->sitPoint.get(), car->handleTrigger.get()};
    if (auto* bike = v.getComponent<game::BikeComponents>())
        return {bike->driver.get(), bike->sitPoint.get(), bike->handleTrigger.get()};
    return {};
}

// Walks the tree with its own stack, starting with `t` itself, and keeps the objects named exactly
// "Mesh". The last child pushed is visited first, so the result is not in child order.
std::vector<GameObject*> meshesUnder(Transform& t) {
    std::vector<GameObject*> out;
    std::vector<Transform*> stack{&t};
    while (!stack.empty()) {
        Transform* n = stack.back();
        stack.pop_back();
        if (n->gameObject().name() == "Mesh") out.push_back(&n->gameObject());
        for (Transform* c : n->children())
            stack.push_back(c);
    }
    return out;
}

// Height is left out: (0, 0, 0) and (3, 9, 4) are 5 apart.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

class VehicleDriver : public content_test::StreetFixture {
protected:
    // The ground's height under `p`, from above.
    static float groundUnder(const glm::vec3& p) {
        // The ray starts 5 above `p` and is 20 long, so it finds ground from 5 above to 15 below.
        // Triggers are ignored, or a door's trigger volume could be taken for the road. A miss
        // fails the test but still returns a usable height, that of `p`.
        auto hit =
            engine::Physics::raycast(p + glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 20.0f,
                                     engine::Physics::kDefaultRaycastLayers, engine::QueryTriggers::Ignore);
        EXPECT_TRUE(hit.has_value());
        return hit ? hit->point.y : p.y;
    }
};

struct DrivenCase {
    const char* templateName;
};

class VehicleDriverDriving : public VehicleDriver, public testing::WithParamInterface<DrivenCase> {};

TEST_P(VehicleDriverDriving, IsThePartsHoldersDriverAndStaysAtTheSeatWhileTheVehicleDrives) {
    open();
    auto* lights = engine_->findObjectOfType<packages::TrafficLights>();
    ASSERT_TRUE(lights && lights->network);
    const auto& lanes = lights->network->lanes;
    int longest = -1;
    // Finds the longest road lane, which leaves the most room to drive. Only a strictly longer
    // lane replaces the choice, so lengths 40, 70, 70 give index 1; with no road lane at all the
    // index stays -1 and the assertion below stops the test.
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const auto& l = lanes.lane(static_cast<int>(i));
        if (l.kind == packages::LaneKind::Road && (longest < 0 || l.length > lanes.lane(longest).length))
            longest = static_cast<int>(i);
    }
    ASSERT_GE(longest, 0);
    const packages::LanePoint at = lanes.pointAt(longest, 5.0f);
    // atan2(x, z) is the yaw that turns +z onto the lane's direction: for a lane along +x it gives
    // 90 degrees.
    GameObject* v = engine::instantiate(
        GetParam().templateName, at.point,
        glm::angleAxis(std::atan2(at.direction.x, at.direction.z), glm::vec3(0.0f, 1.0f, 0.0f)));
    ASSERT_NE(v, nullptr);
    // The huge clear distance is there so that the vehicle is not removed for being far away while
    // it is still being watched.
    v->getComponent<game::DestroyFarObject>()->clearDistance = 1e6f;
    // It starts already rolling along the lane at 8 units a second, not from a standstill.
    v->getComponent<engine::Rigidbody>()->setVelocity(at.direction * 8.0f);
    player->transform().setPosition(at.point + glm::vec3(15.0f, 0.5f, 0.0f));

    const Seat seat = seatOf(*v);
    ASSERT_NE(seat.driver, nullptr) << "the seated person is the parts holder's driver";
    ASSERT_NE(seat.sitPoint, nullptr);
    EXPECT_EQ(seat.driver->gameObject().name(), "Driver");
    EXPECT_TRUE(seat.driver->isChildOf(v->transform()));
    const glm::vec3 start = v->transform().position();
    // The seat is checked after every single frame, so a driver who trails the moving vehicle by
    // even one frame is caught. The assertions stop at the first bad frame and name it.
    for (int i = 0; i < 180; ++i) {
        frames(1);
        ASSERT_EQ(seatOf(*v).driver, seat.driver) << "frame " << i;
        ASSERT_LT(glm::distance(seat.driver->position(), seat.sitPoint->position()), 1e-3f) << "frame " << i;
        // A quaternion and its negative are the same rotation, hence the absolute value. Above
        // 0.9999 the two differ by less than about 1.6 degrees.
        ASSERT_GT(std::abs(glm::dot(seat.driver->rotation(), seat.sitPoint->rotation())), 0.9999f)
            << "frame " << i;
    }
    // Without this the seat checks would prove little, as they would also pass on a vehicle that
    // never moved.
    EXPECT_GT(flatDistance(v->transform().position(), start), 8.0f) << "the vehicle went on down the road";
    EXPECT_EQ(VehicleParts::statusOf(*v), packages::VehicleStatus::AI);
}

INSTANTIATE_TEST_SUITE_P(Traffic, VehicleDriverDriving,
                         testing::Values(DrivenCase{TrafficTemplates::kCar},
                                         DrivenCase{TrafficTemplates::kMotorbike}),
                         [](const testing::TestParamInfo<DrivenCase>& info) {
                             // The template name becomes the end of the test's name, so it has to
                             // be unique here and made of letters, digits or underscores.
                             return std::string(info.param.templateName);
                         });

struct TakenCase {
    // Names the test, because the same template appears in more than one case and could not tell
    // them apart.
    const char* name;
    const char* templateName;
    float yaw;          // degrees
    bool besideTheDoor; // thrown out at the door trigger rather than a metre along x
};

class VehicleDriverTaken : public VehicleDriver, public testing::WithParamInterface<TakenCase> {};

TEST_P(VehicleDriverTaken, TakingTheVehicleThrowsTheDriverOutOntoTheRoadBesideIt) {
    const TakenCase& c = GetParam();
    engine_->loadSceneNow("Playarea");
    frames(2);
    packages::TrafficManager::manager->maxHumans = 0;
    player = engine::GameObject::findWithTag("Player");
    ASSERT_NE(player, nullptr);
    const glm::vec3 square{6.0f, -100.0f, 26.0f};
    GameObject* v = engine::instantiate(c.templateName, square,
                                        glm::angleAxis(glm::radians(c.yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
    ASSERT_NE(v, nullptr);
    // Standing where it is put: nobody drives it off before the player gets to the door.
    if (auto* d = v->getComponent<packages::TrafficDriver>()) d->setEnabled(false);
    if (auto* chase = v->getComponent<game::ChasePolice>()) chase->setEnabled(false);
    if (auto* car = v->getComponent<packages::CarController>()) car->drive(0.0f, 0.0f, true);
    frames(60);

    const Seat seat = seatOf(*v);
    ASSERT_NE(seat.driver, nullptr);
    ASSERT_NE(seat.handleTrigger, nullptr);
    // A Ref tests false once its object is destroyed, so the driver can still be asked about after
    // the vehicle has let him go.
    engine::Ref<GameObject> driver = &seat.driver->gameObject();
    // Collected while he is still seated, so that the same meshes can be checked once he is out.
    // The count below keeps that later loop from passing on an empty or nearly empty list.
    const std::vector<GameObject*> meshes = meshesUnder(*seat.driver);
    ASSERT_GT(meshes.size(), 10u);
    // These places have to be noted before the vehicle is taken, because afterwards he is no
    // longer at the seat and the vehicle may have moved. The ground is measured at the door, close
    // to where he should land.
    const glm::vec3 riding = seat.driver->position();
    const glm::vec3 door = seat.handleTrigger->position();
    const float ground = groundUnder(door);

    // GetInVehicle is not told which vehicle to take, so the player has to be standing at the door
    // first, with a few frames for that to be noticed.
    player->transform().setPosition(door);
    frames(5);
    VehicleManager::manager->GetInVehicle();
    frames(2);

    // The holder is asked afresh; `seat` was read earlier and still has the old pointer.
    EXPECT_EQ(seatOf(*v).driver, nullptr) << "the parts holder lets him go";
    ASSERT_TRUE(driver);
    // With no parent he is not carried along when the vehicle moves.
    EXPECT_EQ(driver->transform().parent(), nullptr);
    const glm::vec3 thrown = driver->transform().position();
    // At the door only the place on the ground counts, since the trigger's height need not be his.
    // The other case is an exact offset from where he was riding, so height is compared as well.
    if (c.besideTheDoor) {
        EXPECT_LT(flatDistance(thrown, door), 0.05f) << "at the door";
    } else {
        EXPECT_LT(glm::distance(thrown, riding + glm::vec3(1.0f, 0.0f, 0.0f)), 0.05f) << "a metre along x";
    }
    for (GameObject* m : meshes)
        EXPECT_TRUE(m->activeInHierarchy()) << m->transform().parent()->gameObject().name() << " shown again";
    auto* voice = driver->getComponent<engine::AudioSource>();
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->clip);
    EXPECT_TRUE(voice->isPlaying()) << "a cry as he goes";
    auto* ragdoll = driver->getComponent<packages::Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->isActive());

    // Gives him time to fall and come to rest before each part of the body is measured.
    frames(150);
    ASSERT_TRUE(driver);
    // Each part must be moved by physics and lie in a thin band over the road: with the ground at
    // -100, its body has to be between -100.05 and -99.45. An upright or seated figure would have
    // parts above that.
    for (int p = 0; p < packages::Ragdoll::kPartCount; ++p) {
        const auto part = static_cast<packages::Ragdoll::Part>(p);
        engine::Rigidbody* body = ragdoll->body(part);
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic());
        const glm::vec3 at = body->position();
        EXPECT_GT(at.y, ground - 0.05f) << packages::Ragdoll::partName(part) << " not into the road";
        EXPECT_LT(at.y, ground + 0.55f) << packages::Ragdoll::partName(part) << " lying down";
        // A tiny sphere at the middle of the part finds the colliders that contain this point. His
        // own and the road's may be among them; only one belonging to the vehicle is a failure.
        for (engine::Collider* other : engine::Physics::overlapSphere(at, 0.02f, engine::Physics::kAllLayers,
                                                                      engine::QueryTriggers::Ignore))
            EXPECT_FALSE(other->transform().isChildOf(v->transform()))
                << packages::Ragdoll::partName(part) << " inside the vehicle";
    }
    // Toppled from his feet his middle lies about a metre off them, and the throw carries him on a little.
    EXPECT_LT(flatDistance(ragdoll->centreOfMass(), thrown), 2.4f) << "fallen where he was thrown";
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, VehicleDriverTaken,
    testing::Values(TakenCase{"Car", TrafficTemplates::kCar, 0.0f, true},
                    TakenCase{"CarTurned", TrafficTemplates::kCar, 130.0f, true},
                    TakenCase{"PoliceCar", content::vehicles::PoliceTemplates::kPoliceCar, 0.0f, true},
                    TakenCase{"Motorbike", TrafficTemplates::kMotorbike, 0.0f, false},
                    // Heading along x a metre along x is on the bike: he goes off at its kerb side.
                    TakenCase{"MotorbikeAlongX", TrafficTemplates::kMotorbike, 90.0f, true}),
    [](const testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

TEST_F(VehicleDriver, AWreckKeepsItsDriverAtTheWheelBurntAndTakesHimWhenItGoes) {
    engine_->loadSceneNow("Playarea");
    frames(2);
    packages::TrafficManager::manager->maxHumans = 0;
    GameObject* v =
        engine::instantiate(TrafficTemplates::kCar, {6.0f, -100.0f, 26.0f}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(v, nullptr);
    frames(30);
    const Seat seat = seatOf(*v);
    ASSERT_NE(seat.driver, nullptr);
    // Refs to both, since the end of the test asks whether the objects still exist, which a plain
    // pointer cannot tell.
    engine::Ref<GameObject> driver = &seat.driver->gameObject();
    engine::Ref<GameObject> car = v;
    // The renderers are gathered before the wreck so that the same ones are looked at afterwards.
    // These are plain pointers, good only while the driver exists, which is asserted again before
    // they are used.
    std::vector<engine::MeshRenderer*> shown;
    for (auto* r : driver->getComponentsInChildren<engine::MeshRenderer>(false))
        shown.push_back(r);
    ASSERT_FALSE(shown.empty());

    // One call with 1000 is meant to wreck the car outright.
    v->getComponent<game::DestroyFarObject>()->DestoryByMachineGun(1000.0f);
    frames(30);
    ASSERT_TRUE(driver);
    EXPECT_EQ(seatOf(*v).driver, seat.driver) << "still the car's driver";
    EXPECT_LT(glm::distance(seat.driver->position(), seat.sitPoint->position()), 1e-3f) << "at the wheel";
    EXPECT_FALSE(driver->getComponent<packages::Ragdoll>()->isActive());
    // The brightest of the three channels is tested, so all of them must be dark: (0.10, 0.05,
    // 0.11) passes at 0.11, while a strong red alone would fail.
    for (auto* r : shown)
        EXPECT_LT(std::max({r->colour.r, r->colour.g, r->colour.b}), 0.12f) << "burnt with the car";
    // Dividing by the frame time turns five simulated seconds into a number of frames. By then
    // both Refs must have gone false, the driver's along with the car's.
    frames(static_cast<int>(5.0f / kDt));
    EXPECT_FALSE(car);
    EXPECT_FALSE(driver) << "gone with the wreck";
}

} // namespace
