// The vehicles as the city's templates make them: standing on their wheels on the real city's ground,
// their drawn wheels where the simulation has them, driving off when someone drives, their lamps and
// engine note following the controller.
#include "PlayAreaFixture.h"
#include "content/vehicles/VehicleAssembly.h"
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleLights.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastVehicle.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/EngineSound.h"
#include "packages/vehicles/TrafficManager.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace {

using content::vehicles::VehicleBody;
using engine::GameObject;

class VehicleAssemblyTest : public content_test::PlayAreaFixture {
protected:
    // Call this first in a test: it loads the scene and runs two frames before
    // TrafficManager::manager is dereferenced to set maxHumans to zero.
    void open() {
        engine_->loadSceneNow("Playarea");
        frames(2);
        packages::TrafficManager::manager->maxHumans = 0;
    }
    // The open proving ground, flat at exactly -100.
    static constexpr glm::vec3 kSquare{6.0f, -100.0f, 26.0f};
};

struct ParkedCase {
    const char* templateName;
    int wheels;
};

TEST_F(VehicleAssemblyTest, AParkedVehicleStandsOnItsWheelsWhereItIsDrawn) {
    open();
    for (const ParkedCase c : {ParkedCase{"ParkedCar", 4}, ParkedCase{"ParkedBike", 2}}) {
        SCOPED_TRACE(c.templateName);
        // The yaw of 0.6 radians turns the vehicle off the world axes, so a drawn wheel placed
        // without regard to the vehicle's rotation would miss the simulated one.
        GameObject* v =
            engine::instantiate(c.templateName, kSquare, glm::angleAxis(0.6f, glm::vec3(0, 1, 0)));
        ASSERT_NE(v, nullptr);
        // The vehicle needs time to settle on its suspension, since the heights below are checked
        // to within 0.05.
        frames(150);
        auto* rv = v->getComponent<engine::RaycastVehicle>();
        ASSERT_NE(rv, nullptr);
        ASSERT_EQ(rv->wheelCount(), c.wheels);
        const glm::vec3 at = v->transform().position();
        EXPECT_LT(glm::length(glm::vec2(at.x - kSquare.x, at.z - kSquare.z)), 0.3f)
            << "it stays where it was put";
        for (int i = 0; i < c.wheels; ++i) {
            // The wheel's centre less its radius is the tyre's lowest point: a wheel of radius
            // 0.35 has to have its centre near -99.65.
            SCOPED_TRACE(i);
            // The tyre's bottom on the ground, and the drawn wheel on the simulated one.
            EXPECT_NEAR(rv->wheelPosition(i).y - rv->wheel(i).radius, -100.0f, 0.05f);
            engine::Transform* drawn = nullptr;
            // A vehicle has one controller or the other, and whichever is found supplies the drawn
            // wheel. Index i must mean the same wheel in the controller's list and in the
            // simulation.
            if (auto* car = v->getComponent<packages::CarController>())
                drawn = car->wheels[static_cast<std::size_t>(i)].get();
            if (auto* bike = v->getComponent<packages::BikeController>())
                drawn = bike->wheels[static_cast<std::size_t>(i)].get();
            ASSERT_NE(drawn, nullptr);
            EXPECT_LT(glm::length(drawn->position() - rv->wheelPosition(i)), 0.03f);
        }
        auto* sound = v->getComponent<packages::EngineSound>();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->rpm, 0.0f) << "nobody in it: the engine is off";
        // Both cases use the same spot, so the first vehicle has to be gone before the next is
        // made there.
        engine::destroy(v);
        frames(2);
    }
}

TEST_F(VehicleAssemblyTest, DrivenACarMovesOffTurningItsTyresAndLightsItsBrakeLampsWhenStopping) {
    open();
    GameObject* v = engine::instantiate("ParkedCar", kSquare);
    ASSERT_NE(v, nullptr);
    frames(60);
    auto* car = v->getComponent<packages::CarController>();
    ASSERT_NE(car, nullptr);
    // No one gets in here: the test enables the controller itself and then writes the throttle
    // straight into accel.
    car->setEnabled(true);
    engine::Transform* tyre = VehicleBody::part(car->wheels[2]->gameObject(), "Tyre");
    ASSERT_NE(tyre, nullptr);
    const glm::quat tyreBefore = tyre->rotation();
    const glm::vec3 from = v->transform().position();
    car->accel = 1.0f;
    frames(180);
    EXPECT_GT(glm::length(v->transform().position() - from), 10.0f);
    EXPECT_GT(car->speed, 20.0f);
    // Compares the tyre's own up axis before and after; a dot product under 0.999 means it points
    // more than about 2.6 degrees away from where it did.
    EXPECT_LT(glm::dot(glm::normalize(tyre->rotation() * glm::vec3(0, 1, 0)),
                       glm::normalize(tyreBefore * glm::vec3(0, 1, 0))),
              0.999f)
        << "the tyre spins";
    auto* lights = v->getComponentInChildren<content::vehicles::VehicleLights>();
    ASSERT_NE(lights, nullptr);
    EXPECT_FALSE(lights->braking);
    EXPECT_GT(v->getComponent<packages::EngineSound>()->rpm, 800.0f);
    // The speed was above 20 a moment ago, so ten frames later the car should still be rolling
    // ahead, and the negative throttle has to show as braking and not as reversing.
    car->accel = -1.0f;
    frames(10);
    EXPECT_TRUE(lights->braking) << "backward throttle on a car rolling ahead is its brake";
    EXPECT_FALSE(lights->reversing);
    engine::destroy(v);
    frames(2);
}

} // namespace
