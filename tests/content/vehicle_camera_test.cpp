// The two cameras of the vehicle package, driven through the real engine: the camera on foot (its drag
// switch, the drag that turns it) in the play scene, the chase camera behind a car from the vehicle
// gallery on its own (following, lag, viewpoints, the wall it draws in for, the field of view, the
// drag), and the blend between the two when the play scene hands the view from one to the other.
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleLook.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/CrossIndication.h"
#include "packages/vehicles/CameraBlend.h"
#include "packages/vehicles/PlayerFollowCamera.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleCamera.h"

#include "tests/content/PlayAreaFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec3;
using packages::CameraBlend;
using packages::PlayerFollowCamera;
using packages::VehicleCamera;

// Degrees between two directions on the ground.
float flatAngle(vec3 a, vec3 b) {
    a.y = 0.0f;
    b.y = 0.0f;
    const float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::clamp(std::abs(glm::dot(a, b)), 0.0f, 1.0f)));
}

// A finger that goes down on the screen, travels, and stays down.
void press(int finger, vec2 from, vec2 to, int frames, engine::Engine& e, float dt) {
    engine::InputFeed::pointerDown(finger, from);
    e.frame(dt);
    for (int i = 1; i <= frames; ++i) {
        engine::InputFeed::pointerMove(finger, from + (to - from) * (static_cast<float>(i) / frames));
        e.frame(dt);
    }
}

// ---------------------------------------------------------------------------------------------------
// On foot, in the play scene.

class PlayerFollowCameraTest : public content_test::PlayAreaFixture {
protected:
    PlayerFollowCamera& load() {
        engine_->loadSceneNow("Playarea");
        frames(2);
        EXPECT_TRUE(PlayerFollowCamera::instance);
        return *PlayerFollowCamera::instance;
    }
    // The package's own view on foot: the game's orbit camera, which places the view in the play scene,
    // set aside.
    PlayerFollowCamera& packageView() {
        PlayerFollowCamera& camera = load();
        engine::Behaviour* orbit = camera.view.get();
        EXPECT_NE(orbit, nullptr) << "the play scene's view on foot is the game's";
        camera.view = nullptr;
        if (orbit) orbit->setEnabled(false);
        if (CameraBlend* blend = CameraBlend::of(camera)) blend->take(camera);
        EXPECT_TRUE(camera.enabled());
        return camera;
    }
};

TEST_F(PlayerFollowCameraTest, TheDragSwitchSetsRotateAndAlwaysReleasesTheLock) {
    PlayerFollowCamera& camera = load();
    for (bool rotate : {false, true, true, false}) {
        SCOPED_TRACE(rotate);
        game::CrossIndication::target = true;
        camera.rotate = !rotate;
        // As a button bound to it calls it: by name, through the registry.
        const engine::ClassInfo* info = engine::Registry::instance().classOf(camera);
        ASSERT_NE(info, nullptr);
        const engine::OperationInfo* move = info->findOperation("Move");
        ASSERT_NE(move, nullptr);
        move->call(info->fromObject(&camera), engine::Value(rotate));
        EXPECT_EQ(camera.rotate, rotate);
        EXPECT_FALSE(game::CrossIndication::target) << "the lock is let go whichever way it is thrown";
    }
}

TEST_F(PlayerFollowCameraTest, TheTrafficManagerKnowsBothCamerasAndTheChaseOneWaits) {
    PlayerFollowCamera& camera = load();
    auto* traffic = packages::TrafficManager::manager.get();
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->playerCamera.get(), &camera);
    ASSERT_TRUE(traffic->vehicleCamera);
    EXPECT_FALSE(traffic->vehicleCamera->enabled());
    EXPECT_TRUE(camera.enabled());
    EXPECT_EQ(&traffic->vehicleCamera->gameObject(), &camera.gameObject()) << "one camera, two views";
}

// A finger on the right half of the screen, on no control, swings the view round the player while
// `rotate` allows it; a finger anywhere else, or with `rotate` off, leaves the view alone.
TEST_F(PlayerFollowCameraTest, ADragOnTheRightHalfTurnsTheViewRoundThePlayer) {
    struct Case {
        const char* what;
        vec2 from;
        bool rotate;
        float turned; // degrees of `yaw` expected after a drag of 100 pixels to the right
    };
    const vec2 onAControl{-1.0f, -1.0f}; // found once the interface is laid out
    const Case cases[] = {
        {"right half, free", {900.0f, 420.0f}, true, 25.0f},
        {"right half, walking", {900.0f, 420.0f}, false, 0.0f},
        {"left half", {450.0f, 420.0f}, true, 0.0f},
        {"on a control", onAControl, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerFollowCamera& camera = packageView();
        vec2 from = c.from;
        if (from == onAControl) {
            // A button of the fighting controls in the lower right.
            for (float x = 1270.0f; x > 700.0f && from == onAControl; x -= 10.0f)
                for (float y = 10.0f; y < 300.0f; y += 10.0f)
                    if (engine::UI::raycast({x, y})) {
                        from = {x, y};
                        break;
                    }
            ASSERT_NE(from, onAControl) << "no control in the lower right";
        } else {
            ASSERT_EQ(engine::UI::raycast(from), nullptr) << "the point must be clear of the controls";
        }
        ASSERT_EQ(game::ChangeGun::instance->currentGun, 0) << "bare hands: the view goes round the player";
        camera.rotate = c.rotate;
        frames(60);
        const vec3 player = camera.target->position();
        const vec3 before = camera.transform().position() - player;
        press(3, from, from + vec2(100.0f, 0.0f), 10, *engine_, kDt);
        EXPECT_NEAR(camera.yaw, c.turned, 1e-3f);
        engine::InputFeed::pointerUp(3, from + vec2(100.0f, 0.0f));
        frames(90);
        EXPECT_NEAR(camera.yaw, c.turned, 1e-3f) << "round the player it stays where the drag left it";
        const vec3 after = camera.transform().position() - camera.target->position();
        EXPECT_NEAR(flatAngle(before, after), c.turned, 1.0f);
        // Still aimed at the player.
        const vec3 aim =
            camera.target->position() + vec3(0.0f, camera.lookHeight, 0.0f) - camera.transform().position();
        EXPECT_GT(glm::dot(glm::normalize(aim), camera.transform().forward()), 0.999f);
    }
}

// Over the shoulder (a firearm in hand) the drag is a look round that eases back behind the player.
TEST_F(PlayerFollowCameraTest, OverTheShoulderTheDragEasesBackBehind) {
    PlayerFollowCamera& camera = packageView();
    camera.behindTarget = true;
    frames(60);
    press(3, {900.0f, 420.0f}, {1020.0f, 420.0f}, 10, *engine_, kDt);
    EXPECT_NEAR(camera.yaw, 30.0f, 1e-3f);
    engine::InputFeed::pointerUp(3, {1020.0f, 420.0f});
    frames(120);
    EXPECT_LT(std::abs(camera.yaw), 0.1f);
    EXPECT_LT(flatAngle(camera.transform().forward(), camera.target->forward()), 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// At the wheel: a car of the vehicle gallery on an empty stage, the chase camera behind it.

class VehicleCameraTest : public content_test::PlayAreaFixture {
protected:
    void SetUp() override {
        PlayAreaFixture::SetUp();
        car = content::vehicles::VehicleBody::build(
            content::vehicles::VehicleLook::make(content::vehicles::VehicleStyle::Saloon, 3), nullptr, "Car");
        // Its own bodywork in the way of the boom (a roof box) must not pull the view in.
        GameObject* roof = GameObject::create("Roof box", &car->transform());
        roof->transform().setLocalPosition({0.0f, 1.6f, -1.2f});
        roof->addComponent<engine::BoxCollider>()->setSize({1.2f, 0.4f, 1.0f});
        GameObject* eye = GameObject::create("Main Camera");
        eye->setTag("MainCamera");
        eye->addComponent<engine::Camera>();
        blend = eye->addComponent<CameraBlend>();
        chase = eye->addComponent<VehicleCamera>();
        chase->target = &car->transform();
        frames(1);
    }
    // The car slides at `velocity` (its nose along `facing`) for `seconds`.
    void drive(vec3 velocity, float seconds, vec3 facing = {0.0f, 0.0f, 0.0f}) {
        if (glm::dot(facing, facing) > 0.0f) car->transform().lookAt(car->transform().position() + facing);
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt) {
            car->transform().setPosition(car->transform().position() + velocity * kDt);
            frames(1);
        }
    }
    vec3 fromCar() const { return chase->transform().position() - car->transform().position(); }

    GameObject* car = nullptr;
    CameraBlend* blend = nullptr;
    VehicleCamera* chase = nullptr;
};

TEST_F(VehicleCameraTest, FollowsBehindAtItsDistanceAndHeightLookingAhead) {
    drive({0.0f, 0.0f, 12.0f}, 3.0f);
    const vec3 d = fromCar();
    const float rise = glm::radians(chase->Angle);
    EXPECT_NEAR(std::hypot(d.x, d.z), chase->distance * std::cos(rise), 0.05f);
    EXPECT_NEAR(d.y, chase->height + chase->distance * std::sin(rise), 0.05f);
    EXPECT_LT(flatAngle(d, -car->transform().forward()), 0.5f) << "straight behind";
    // It aims past the car, at a point ahead of it on its way.
    const vec3 pivot = car->transform().position() + vec3(0.0f, chase->height, 0.0f);
    const vec3 look = chase->transform().forward();
    EXPECT_GT(glm::dot(pivot - chase->transform().position(), look), 0.0f);
    const vec3 toPivot = glm::normalize(pivot - chase->transform().position());
    EXPECT_LT(look.y, 0.0f);
    EXPECT_GT(look.y, toPivot.y) << "looks further out than the car itself, so a little flatter";
    EXPECT_NEAR(chase->speed, 12.0f, 0.05f);
}

TEST_F(VehicleCameraTest, SwingsAfterTheHeadingWithLagAndFollowsTheWayTheCarGoes) {
    drive({0.0f, 0.0f, 10.0f}, 2.0f);
    // A sharp turn to the right: the boom trails it and comes round.
    drive({10.0f, 0.0f, 0.0f}, 0.1f, {1.0f, 0.0f, 0.0f});
    EXPECT_GT(flatAngle(fromCar(), {-1.0f, 0.0f, 0.0f}), 45.0f) << "not at once";
    drive({10.0f, 0.0f, 0.0f}, 3.0f);
    EXPECT_LT(flatAngle(fromCar(), {-1.0f, 0.0f, 0.0f}), 2.0f);
    // Sliding (the nose still along +x, the car going off at 45 degrees): it follows the way it goes.
    drive({7.0f, 0.0f, 7.0f}, 4.0f);
    EXPECT_LT(flatAngle(fromCar(), {-1.0f, 0.0f, -1.0f}), 2.0f);
    // Backing up, it stays behind the nose instead of swinging round in front.
    drive({-6.0f, 0.0f, 0.0f}, 4.0f);
    EXPECT_LT(flatAngle(fromCar(), {-1.0f, 0.0f, 0.0f}), 2.0f);
}

TEST_F(VehicleCameraTest, TheFieldOfViewWidensALittleWithSpeed) {
    const engine::Camera& camera = *chase->gameObject().getComponent<engine::Camera>();
    struct Case {
        float speed;
        float low, high;
    };
    const Case cases[] = {{0.0f, 60.0f, 60.0f}, {15.0f, 64.0f, 65.5f}, {45.0f, 69.5f, 70.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        drive({0.0f, 0.0f, c.speed}, 4.0f);
        EXPECT_GE(camera.fieldOfView, c.low - 1e-3f);
        EXPECT_LE(camera.fieldOfView, c.high + 1e-3f);
    }
}

TEST_F(VehicleCameraTest, CStepsThroughTheCarsViewpointsAndBackToTheChase) {
    GameObject* bonnet = GameObject::create("Bonnet", &car->transform());
    bonnet->transform().setLocalPosition({0.0f, 1.2f, 1.5f});
    GameObject* wheel = GameObject::create("Wheel view", &car->transform());
    wheel->transform().setLocalPosition({1.3f, 0.5f, -0.4f});
    wheel->transform().setLocalEulerAngles({5.0f, -10.0f, 0.0f});
    GameObject* gone = GameObject::create("Gone", &car->transform());
    packages::CameraViewSetting settings;
    settings.cameraViews = {&bonnet->transform(), &gone->transform(), &wheel->transform()};
    settings.distance = 6.0f;
    settings.height = 1.5f;
    settings.Angle = 10.0f;
    chase->setView(settings);
    EXPECT_EQ(chase->distance, 6.0f);
    EXPECT_EQ(chase->height, 1.5f);
    EXPECT_EQ(chase->Angle, 10.0f);
    ASSERT_EQ(chase->cameraViews.size(), 3u);
    engine::destroy(gone);
    frames(60);
    const vec3 chasePlace = chase->transform().position();

    auto step = [&](bool byKey) {
        if (byKey) {
            engine::InputFeed::key(engine::Key::C, true);
            frames(1);
            engine::InputFeed::key(engine::Key::C, false);
        } else {
            const engine::ClassInfo* info = engine::Registry::instance().classOf(*chase);
            info->findOperation("NextView")->call(info->fromObject(chase), engine::Value());
        }
        frames(45); // past the short blend to the new viewpoint
    };
    step(true);
    EXPECT_EQ(chase->currentView, 1);
    EXPECT_LT(glm::length(chase->transform().position() - bonnet->transform().position()), 1e-4f);
    EXPECT_LT(angleBetween(chase->transform().rotation(), bonnet->transform().rotation()), 0.01f);
    step(false);
    EXPECT_EQ(chase->currentView, 3) << "the viewpoint that is gone is passed over";
    EXPECT_LT(glm::length(chase->transform().position() - wheel->transform().position()), 1e-4f);
    EXPECT_LT(angleBetween(chase->transform().rotation(), wheel->transform().rotation()), 0.01f);
    step(true);
    EXPECT_EQ(chase->currentView, 0);
    EXPECT_LT(glm::length(chase->transform().position() - chasePlace), 1e-3f);
    const vec3 d = fromCar();
    EXPECT_NEAR(std::hypot(d.x, d.z), 6.0f * std::cos(glm::radians(10.0f)), 0.05f) << "the car's settings";
}

TEST_F(VehicleCameraTest, DrawsInFrontOfAWallBetweenTheCarAndTheCamera) {
    frames(30);
    EXPECT_NEAR(chase->currentDistance, chase->distance, 1e-4f) << "the car's own roof box does not count";
    GameObject* wall = GameObject::create("Wall");
    wall->transform().setPosition({0.0f, 2.0f, -3.0f});
    wall->addComponent<engine::BoxCollider>()->setSize({12.0f, 6.0f, 0.5f});
    frames(2);
    EXPECT_LT(chase->currentDistance, 3.0f);
    EXPECT_GT(chase->transform().position().z, -2.75f + chase->collisionRadius * 0.5f)
        << "on the car's side of the wall";
    EXPECT_GT(chase->currentDistance, chase->minDistance - 1e-4f);

    engine::destroy(wall);
    frames(1);
    const float pulled = chase->currentDistance;
    frames(2);
    EXPECT_GT(chase->currentDistance, pulled) << "out again";
    EXPECT_LT(chase->currentDistance, chase->distance - 0.1f) << "gently";
    frames(240);
    EXPECT_NEAR(chase->currentDistance, chase->distance, 0.01f);
}

TEST_F(VehicleCameraTest, ADragSwingsItRoundTheCarAndItEasesBackBehind) {
    frames(30);
    press(2, {900.0f, 300.0f}, {1100.0f, 300.0f}, 10, *engine_, kDt);
    EXPECT_NEAR(flatAngle(fromCar(), -car->transform().forward()), 50.0f, 1.0f);
    engine::InputFeed::pointerUp(2, {1100.0f, 300.0f});
    frames(30); // within the pause before it swings back
    EXPECT_NEAR(flatAngle(fromCar(), -car->transform().forward()), 50.0f, 1.0f);
    frames(300);
    EXPECT_LT(flatAngle(fromCar(), -car->transform().forward()), 1.0f);
    // A finger on the left half (the joystick's side) does nothing to it.
    press(2, {300.0f, 300.0f}, {500.0f, 300.0f}, 10, *engine_, kDt);
    EXPECT_LT(flatAngle(fromCar(), -car->transform().forward()), 1.0f);
    engine::InputFeed::pointerUp(2, {500.0f, 300.0f});
}

// ---------------------------------------------------------------------------------------------------
// The hand-over in the play scene: on foot to the wheel and back.

class CameraBlendTest : public content_test::PlayAreaFixture {};

TEST_F(CameraBlendTest, TheViewBlendsFromOneCameraToTheOtherAndEndsOnIt) {
    struct Case {
        float duration;
        bool smooth;
    };
    for (const Case c : {Case{0.5f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.duration);
        engine_->loadSceneNow("Playarea");
        frames(60);
        auto* traffic = packages::TrafficManager::manager.get();
        ASSERT_NE(traffic, nullptr);
        PlayerFollowCamera& follow = *traffic->playerCamera;
        VehicleCamera& chase = *traffic->vehicleCamera;
        CameraBlend& blend = *follow.gameObject().getComponent<CameraBlend>();
        blend.duration = c.duration;
        engine::Transform& eye = follow.transform();
        // A car a few metres off the player, turned across the view.
        engine::Transform& player = *follow.target;
        GameObject* car = content::vehicles::VehicleBody::build(
            content::vehicles::VehicleLook::make(content::vehicles::VehicleStyle::Hatchback, 5), nullptr,
            "Car");
        car->transform().setPosition(player.position() + player.right() * 4.0f);
        car->transform().setRotation(player.rotation() * glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0)));

        for (bool intoCar : {true, false}) {
            SCOPED_TRACE(intoCar ? "into the car" : "out again");
            const vec3 startPosition = eye.position();
            const glm::quat startRotation = eye.rotation();
            if (intoCar) {
                chase.target = &car->transform();
                chase.setEnabled(true);
                EXPECT_FALSE(follow.enabled()) << "only one of them places the view";
            } else {
                follow.setEnabled(true);
                EXPECT_FALSE(chase.enabled());
            }
            std::vector<vec3> positions{startPosition};
            std::vector<glm::quat> rotations{startRotation};
            for (int i = 0; i < 50; ++i) {
                frames(1);
                positions.push_back(eye.position());
                rotations.push_back(eye.rotation());
            }
            const vec3 endPosition = positions.back();
            const float way = glm::length(endPosition - startPosition);
            const float turn = angleBetween(startRotation, rotations.back());
            ASSERT_GT(way, 1.0f) << "the two views are far enough apart to tell a blend from a cut";
            float biggestStep = 0.0f, biggestTurn = 0.0f;
            for (std::size_t i = 1; i < positions.size(); ++i) {
                biggestStep = std::max(biggestStep, glm::length(positions[i] - positions[i - 1]));
                biggestTurn = std::max(biggestTurn, angleBetween(rotations[i - 1], rotations[i]));
            }
            if (c.smooth) {
                EXPECT_LT(biggestStep, 0.1f * way);
                EXPECT_LT(biggestTurn, 0.1f * turn + 0.05f);
            } else {
                EXPECT_GT(biggestStep, 0.9f * way) << "without a blend the view cuts";
            }
            EXPECT_FALSE(blend.blending());
            // Over: the view is exactly the new camera's own, as it places it without a blend.
            blend.setEnabled(false);
            frames(1);
            EXPECT_LT(glm::length(eye.position() - endPosition), 1e-5f);
            EXPECT_LT(angleBetween(eye.rotation(), rotations.back()), 1e-3f);
            blend.setEnabled(true);
        }
        engine::destroy(car);
        frames(1);
    }
}

} // namespace
