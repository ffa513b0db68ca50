// The orbit camera on foot, in a small world of real Bullet colliders: a player's capsule, walls to
// stand in the view, fingers and the mouse fed through the engine's input.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "game/camera/MainPlayerOrbitCamBasic.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <optional>

namespace {

using engine::GameObject;
using engine::InputFeed;
using game::MainPlayerOrbitCamBasic;
using glm::vec2;
using glm::vec3;

constexpr float kDt = 1.0f / 60.0f;
// Degrees a pixel of drag adds to a target in one frame, with the default speeds of 10.
constexpr float kPerPixel = kDt * 2.0f * 10.0f;

class OrbitCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::reset();
        InputFeed::releaseAll();
        engine_ = std::make_unique<engine::Engine>();
        player = GameObject::create("Player");
        player->setTag("Player");
        auto* capsule = player->addComponent<engine::CapsuleCollider>();
        capsule->setCenter({0.0f, 1.0f, 0.0f});
        capsule->setRadius(0.4f);
        capsule->setHeight(2.0f);
    }
    void TearDown() override {
        engine_.reset();
        InputFeed::releaseAll();
    }
    // The camera, its field of view `fov` before the orbit component wakes, with `depth` as its offset
    // behind the pivot.
    MainPlayerOrbitCamBasic& makeCamera(float fov = 55.0f, std::optional<float> depth = {}) {
        GameObject* eye = GameObject::create("Main Camera");
        eye->setActive(false);
        eye->addComponent<engine::Camera>()->fieldOfView = fov;
        orbit = eye->addComponent<MainPlayerOrbitCamBasic>();
        orbit->player = &player->transform();
        if (depth) orbit->camOffset.z = *depth;
        eye->setActive(true);
        // The pointer rests mid-screen, clear of the lower corners.
        InputFeed::mouseMove({640.0f, 360.0f});
        return *orbit;
    }
    GameObject* wall(float z, bool trigger = false) {
        GameObject* w = GameObject::create("Wall");
        w->transform().setPosition({0.0f, 2.0f, z});
        auto* box = w->addComponent<engine::BoxCollider>();
        box->setSize({6.0f, 4.0f, 0.2f});
        box->setIsTrigger(trigger);
        return w;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame(kDt);
    }
    // A finger down at `from` (input pixels, origin bottom-left), moved by `step` each frame for `moves`
    // frames, and kept down.
    void drag(int finger, vec2 from, vec2 step, int moves) {
        InputFeed::pointerDown(finger, from);
        frames(1);
        for (int i = 1; i <= moves; ++i) {
            InputFeed::pointerMove(finger, from + step * static_cast<float>(i));
            frames(1);
        }
    }

    std::unique_ptr<engine::Engine> engine_;
    GameObject* player = nullptr;
    MainPlayerOrbitCamBasic* orbit = nullptr;
};

TEST_F(OrbitCameraTest, StartsLevelBehindThePivotWithItsTargetsAtTheDefaults) {
    player->transform().setPosition({3.0f, 0.0f, -4.0f});
    MainPlayerOrbitCamBasic& cam = makeCamera(55.0f);
    EXPECT_NEAR(glm::length(cam.transform().position() - vec3(3.4f, 1.5f, -6.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(cam.relCameraPosMag, std::sqrt(0.16f + 2.25f + 4.0f) - 0.5f, 1e-5f);
    EXPECT_EQ(cam.defaultFOV, 55.0f) << "the field of view the camera had when the orbit woke";
    EXPECT_EQ(cam.targetFOV, 55.0f);
    EXPECT_EQ(cam.targetCamOffset, cam.camOffset);
    EXPECT_EQ(cam.targetPivotOffset, cam.pivotOffset);
    EXPECT_EQ(cam.cam.get(), &cam.transform());
    frames(30);
    EXPECT_NEAR(glm::dot(cam.transform().forward(), vec3(0, 0, 1)), 1.0f, 1e-5f) << "along world +z";
}

// Drags over the lower-left and lower-right areas are ignored, and the angles do not even ease there;
// anywhere else one moving finger turns the yaw target and the yaw eases after it. Two fingers turn
// nothing, but the easing goes on.
TEST_F(OrbitCameraTest, DragsTurnTheTargetsExceptOverTheLowerCornersOrWithTwoFingers) {
    struct Case {
        const char* what;
        vec2 from; // input pixels, origin bottom-left, on a 1280 x 720 screen
        bool twoFingers;
        bool takes; // the drag moves the target
        bool eases; // the eased yaw closes on the target
    };
    const Case cases[] = {
        {"middle", {640.0f, 360.0f}, false, true, true},
        {"upper left", {100.0f, 650.0f}, false, true, true},
        {"upper right", {1200.0f, 650.0f}, false, true, true},
        {"lower middle", {640.0f, 80.0f}, false, true, true},
        {"lower left", {100.0f, 100.0f}, false, false, false},
        {"lower right", {1200.0f, 150.0f}, false, false, false},
        {"left edge just above the area", {20.0f, 405.0f}, false, true, true},
        {"left edge just inside the area", {20.0f, 395.0f}, false, false, false},
        {"two fingers in the middle", {640.0f, 360.0f}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MainPlayerOrbitCamBasic& cam = makeCamera();
        frames(2);
        cam.smoothedOrbitX = 20.0f; // a target the yaw is still on its way to
        if (c.twoFingers) {
            InputFeed::pointerDown(9, {300.0f, 600.0f});
            frames(1);
        }
        // 8 px to the right a frame; the finger stays within its area all the way.
        drag(1, c.from, {8.0f, 0.0f}, 5);
        const float expected = 20.0f + (c.takes ? 5 * 8.0f * kPerPixel : 0.0f);
        EXPECT_NEAR(cam.smoothedOrbitX, expected, 1e-3f);
        if (c.eases) {
            EXPECT_GT(cam.orbitX, 1.0f);
        } else {
            EXPECT_EQ(cam.orbitX, 0.0f);
        }
        EXPECT_EQ(cam.Rect1.x, 0.0f);
        EXPECT_NEAR(cam.Rect1.y, 720.0f - 720.0f / 1.8f, 1e-3f);
        EXPECT_NEAR(cam.Rect2.x, 1280.0f - 1280.0f / 3.2f, 1e-3f);
    }
}

// Pitch stops at its limits (-20 looking up, 80 looking down); the yaw turns on without limit or wrap.
TEST_F(OrbitCameraTest, PitchStopsAtItsLimitsAndYawHasNone) {
    struct Case {
        const char* what;
        vec2 step;
        float yaw, pitch; // the targets after the drag
    };
    const Case cases[] = {
        {"far down the screen", {0.0f, -40.0f}, 0.0f, 80.0f},
        {"far up the screen", {0.0f, 40.0f}, 0.0f, -20.0f},
        {"a little down", {0.0f, -3.0f}, 0.0f, 20 * 3.0f * kPerPixel},
        {"far right", {60.0f, 0.0f}, 20 * 60.0f * kPerPixel, 0.0f},
        {"far left", {-60.0f, 0.0f}, -20 * 60.0f * kPerPixel, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MainPlayerOrbitCamBasic& cam = makeCamera();
        frames(2);
        // Twenty short strokes in the upper middle: down, one move of `step`, up.
        const vec2 at{640.0f, 500.0f};
        for (int i = 0; i < 20; ++i) {
            InputFeed::pointerDown(1, at);
            frames(1);
            InputFeed::pointerMove(1, at + c.step);
            frames(1);
            InputFeed::pointerUp(1, at + c.step);
            frames(1);
        }
        EXPECT_NEAR(cam.smoothedOrbitX, c.yaw, 1e-2f);
        EXPECT_NEAR(cam.smoothedOrbitY, c.pitch, 1e-2f);
        frames(240);
        EXPECT_GE(cam.orbitY, cam.minOrbitY);
        EXPECT_LE(cam.orbitY, cam.maxOrbitY);
        EXPECT_NEAR(cam.orbitY, c.pitch, 1e-2f) << "the eased pitch arrives at the target";
        EXPECT_NEAR(cam.orbitX, c.yaw, 1e-2f);
    }
}

// The eased angles, the rotation, the offsets and the field of view all arrive at their targets, and
// the camera then stands exactly where the orbit puts it.
TEST_F(OrbitCameraTest, TheEasingReachesEveryTarget) {
    MainPlayerOrbitCamBasic& cam = makeCamera(55.0f);
    frames(2);
    cam.smoothedOrbitX = 120.0f;
    cam.smoothedOrbitY = 30.0f;
    cam.SetFOV(40.0f);
    cam.SetYCamOffset(0.9f);
    cam.SetXCamOffset(-0.3f);
    frames(600);
    EXPECT_NEAR(cam.orbitX, 120.0f, 1e-3f);
    EXPECT_NEAR(cam.orbitY, 30.0f, 1e-3f);
    const glm::quat expected = glm::angleAxis(glm::radians(120.0f), vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(30.0f), vec3(1, 0, 0));
    EXPECT_NEAR(std::abs(glm::dot(cam.orbitRotation, expected)), 1.0f, 1e-6f);
    EXPECT_NEAR(std::abs(glm::dot(cam.transform().rotation(), expected)), 1.0f, 1e-5f);
    EXPECT_NEAR(cam.gameObject().getComponent<engine::Camera>()->fieldOfView, 40.0f, 1e-2f);
    EXPECT_NEAR(glm::length(cam.smoothCamOffset - vec3(-0.3f, 0.9f, -2.0f)), 0.0f, 1e-4f);
    const vec3 where =
        player->transform().position() + expected * cam.pivotOffset + expected * vec3(-0.3f, 0.9f, -2.0f);
    EXPECT_NEAR(glm::length(cam.transform().position() - where), 0.0f, 1e-3f);
    // Looking down at 30 degrees: the view's forward drops below the horizon.
    EXPECT_NEAR(cam.transform().forward().y, -std::sin(glm::radians(30.0f)), 1e-3f);

    cam.ResetFOV();
    cam.ResetTargetOffsets();
    frames(600);
    EXPECT_NEAR(cam.gameObject().getComponent<engine::Camera>()->fieldOfView, 55.0f, 1e-2f);
    EXPECT_NEAR(glm::length(cam.smoothCamOffset - cam.camOffset), 0.0f, 1e-4f);
}

// A wall between the camera and the player's middle pulls the camera in by half a metre at a time, to
// the first depth from which it sees the player both ways; it never goes past the pivot, and triggers
// never count as walls.
TEST_F(OrbitCameraTest, PullsInInFrontOfAWall) {
    struct Case {
        const char* what;
        float depth;             // the camera's offset behind the pivot
        std::optional<float> at; // the wall's middle on z (it is 0.2 thick), none for an open square
        bool trigger;
        float expected; // the depth the camera settles at
        bool clear;     // from there it sees the player past the wall
    };
    const Case cases[] = {
        {"open square", -2.0f, {}, false, -2.0f, true},
        {"wall behind the first step", -2.0f, -1.2f, false, -1.0f, true},
        {"wall closer", -2.0f, -0.7f, false, -0.5f, true},
        {"wall against the player", -2.0f, -0.3f, false, 0.0f, true},
        {"a trigger is no wall", -2.0f, -1.2f, true, -2.0f, true},
        // The last depth tried stands, though the wall is still in the way: it never reaches 0.
        {"off the half-metre steps, blocked all the way", -1.3f, -0.12f, false, -0.3f, false},
        {"off the steps, wall behind the second", -1.3f, -0.95f, false, -0.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.at) wall(*c.at, c.trigger);
        MainPlayerOrbitCamBasic& cam = makeCamera(60.0f, c.depth);
        frames(120);
        EXPECT_NEAR(cam.smoothCamOffset.z, c.expected, 1e-3f);
        EXPECT_NEAR(cam.transform().position().z, c.expected, 1e-3f) << "the camera stands at that depth";
        // The target offset itself is the designer's; only the depth used for it moves.
        EXPECT_EQ(cam.targetCamOffset.z, c.depth);
        if (c.at && !c.trigger && c.clear) {
            const vec3 eye = cam.transform().position();
            EXPECT_GT(eye.z, *c.at) << "on the player's side of the wall";
        }
    }
}

// It slides in at the `smooth` rate rather than jumping, and back out once the wall is gone.
TEST_F(OrbitCameraTest, SlidesInAndBackOut) {
    GameObject* w = wall(-1.2f);
    MainPlayerOrbitCamBasic& cam = makeCamera();
    frames(1);
    const float first = cam.smoothCamOffset.z;
    EXPECT_GT(first, -2.0f);
    EXPECT_LT(first, -1.0f) << "one frame moves it part of the way";
    frames(120);
    EXPECT_NEAR(cam.smoothCamOffset.z, -1.0f, 1e-3f);
    engine::destroy(w);
    frames(120);
    EXPECT_NEAR(cam.smoothCamOffset.z, -2.0f, 1e-3f);
}

// On a desktop the right mouse button drags the view as a finger does (and not over the lower corners);
// the left button is a finger already.
TEST_F(OrbitCameraTest, TheRightMouseButtonDragsTheView) {
    struct Case {
        const char* what;
        int button;
        vec2 from;
        bool takes;
    };
    const Case cases[] = {
        {"right button, middle", 1, {640.0f, 360.0f}, true},
        {"right button, lower right", 1, {1200.0f, 100.0f}, false},
        {"left button, middle", 0, {640.0f, 360.0f}, true},
        {"middle button", 2, {640.0f, 360.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MainPlayerOrbitCamBasic& cam = makeCamera();
        InputFeed::mouseMove(c.from);
        frames(2);
        InputFeed::mouseButton(c.button, true, c.from);
        frames(1);
        for (int i = 1; i <= 6; ++i) {
            InputFeed::mouseMove(c.from + vec2(10.0f * i, -4.0f * i));
            frames(1);
        }
        InputFeed::mouseButton(c.button, false, c.from + vec2(60.0f, -24.0f));
        frames(1);
        EXPECT_NEAR(cam.smoothedOrbitX, c.takes ? 60.0f * kPerPixel : 0.0f, 1e-3f);
        EXPECT_NEAR(cam.smoothedOrbitY, c.takes ? 24.0f * kPerPixel : 0.0f, 1e-3f);
    }
}

// Every tuning field and operation is reachable by name, as the scene and the console reach them.
TEST_F(OrbitCameraTest, ItsOperationsWorkByName) {
    MainPlayerOrbitCamBasic& cam = makeCamera(50.0f);
    frames(1);
    const engine::ClassInfo* info = engine::Registry::instance().classOf(cam);
    ASSERT_NE(info, nullptr);
    auto call = [&](const char* op, engine::Value arg = {}) {
        const engine::OperationInfo* o = info->findOperation(op);
        ASSERT_NE(o, nullptr) << op;
        o->call(info->fromObject(&cam), arg);
    };
    call("SetFOV", 33.0f);
    EXPECT_EQ(cam.targetFOV, 33.0f);
    call("ResetFOV");
    EXPECT_EQ(cam.targetFOV, 50.0f);
    call("SetYCamOffset", 2.0f);
    call("SetXCamOffset", -1.0f);
    EXPECT_EQ(cam.targetCamOffset, vec3(-1.0f, 2.0f, -2.0f));
    call("ResetYCamOffset");
    EXPECT_EQ(cam.targetCamOffset, vec3(-1.0f, 0.5f, -2.0f));
    cam.SetTargetOffsets({0, 2, 0}, {1, 1, -3});
    EXPECT_EQ(cam.targetPivotOffset, vec3(0, 2, 0));
    call("ResetTargetOffsets");
    EXPECT_EQ(cam.targetPivotOffset, cam.pivotOffset);
    EXPECT_EQ(cam.targetCamOffset, cam.camOffset);
}

} // namespace
