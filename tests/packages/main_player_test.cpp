// The player character's body in a small world with real Bullet: it walks on the ground, stops at walls
// and cars, steps onto kerbs, climbs a ramp, walks off a ledge and lands, at frame times up to 1/15 s;
// it turns toward its move, crouches only where it may stand up again, plays footsteps that never
// repeat, and the input component's axes settle to exactly 0 after the finger lifts.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/MainPlayer.h"
#include "packages/character/MainPlayerUserControl.h"
#include "packages/joystick/Joystick.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <set>
#include <string>

namespace {

using engine::GameObject;
using glm::vec3;
using packages::MainPlayer;
using packages::MainPlayerUserControl;

GameObject* box(const char* name, vec3 centre, vec3 size, float yawDegrees = 0.0f,
                float pitchDegrees = 0.0f) {
    GameObject* o = GameObject::create(name);
    o->transform().setPosition(centre);
    o->transform().setEulerAngles({pitchDegrees, yawDegrees, 0.0f});
    o->addComponent<engine::BoxCollider>()->setSize(size);
    return o;
}

// The body as the play scene makes it: a 70 kg capsule 2 m tall, upright, with its mover and input.
struct Walker {
    GameObject* object = nullptr;
    MainPlayer* character = nullptr;
    MainPlayerUserControl* input = nullptr;
    engine::Animator* animator = nullptr;

    explicit Walker(vec3 at) {
        object = GameObject::create("Player");
        object->setTag("Player");
        object->transform().setPosition(at);
        auto* body = object->addComponent<engine::Rigidbody>();
        body->setMass(70.0f);
        body->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
        auto* capsule = object->addComponent<engine::CapsuleCollider>();
        capsule->setCenter({0.0f, 1.0f, 0.0f});
        capsule->setRadius(0.4f);
        capsule->setHeight(2.0f);
        animator = object->addComponent<engine::Animator>();
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->addFloat("Forward").addFloat("Turn").addBool("Crouch").addBool("OnGround");
        controller->addFloat("Jump").addFloat("JumpLeg");
        controller->addLayer("Base").addState("Grounded", 1.0f);
        animator->setController(controller);
        character = object->addComponent<MainPlayer>();
        input = object->addComponent<MainPlayerUserControl>();
    }
    vec3 position() const { return object->transform().position(); }
};

class MainPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::setEcho(false);
        engine::Random::seed(3);
        engine_ = std::make_unique<engine::Engine>();
        engine::InputFeed::attach(); // the keys reach the world
        packages::Joystick::dragging = false;
        // Ground: a slab whose top is y = 0, 200 m square.
        box("Ground", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f});
    }
    void TearDown() override {
        packages::Joystick::dragging = false;
        engine::InputFeed::releaseAll();
        engine_.reset();
    }
    std::unique_ptr<engine::Engine> engine_;
};

// Drives the character from its own physics step, as the input component does.
class Pusher : public engine::Behaviour {
public:
    MainPlayer* character = nullptr;
    vec3 move{0.0f};
    bool jump = false;
    bool crouch = false;
    void FixedUpdate() override {
        if (character) character->Move(move, crouch, jump);
        jump = false;
    }
};

Pusher* pusher(Walker& w) {
    w.input->setEnabled(false);
    auto* p = w.object->addComponent<Pusher>();
    p->character = w.character;
    return p;
}

void run(engine::Engine& e, float seconds, float dt) {
    for (float t = 0.0f; t < seconds - 1e-6f; t += dt)
        e.frame(dt);
}

constexpr float kFrameTimes[] = {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 15.0f};

TEST_F(MainPlayerTest, ItWalksOnTheGroundAtItsSpeedAndStaysOnIt) {
    for (float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        Walker w({0.0f, 0.0f, 0.0f});
        Pusher* p = pusher(w);
        run(*engine_, 0.2f, dt);
        p->move = {0.0f, 0.0f, 1.0f};
        run(*engine_, 1.0f, dt);
        EXPECT_NEAR(w.position().z, 5.0f, 0.35f) << "5 m/s for a second";
        EXPECT_NEAR(w.position().y, 0.0f, 0.01f) << "on the ground, not in it";
        EXPECT_TRUE(w.character->isGrounded);
        EXPECT_TRUE(w.animator->getBool("OnGround"));
        EXPECT_NEAR(w.animator->getFloat("Forward"), 1.0f, 1e-3f);
        engine::destroy(w.object);
        run(*engine_, dt, dt);
    }
}

// Walls, a car-sized block and a waist-high crate stop the body; a kerb and a stair are stepped onto.
TEST_F(MainPlayerTest, WallsAndCarsStopItKerbsAndStairsAreSteppedOnto) {
    struct Case {
        const char* what;
        float height;
        bool climbs;
    };
    const Case cases[] = {
        {"kerb", 0.15f, true}, {"stair", 0.3f, true}, {"crate", 0.6f, false},
        {"car", 1.5f, false},  {"wall", 4.0f, false},
    };
    for (const Case& c : cases)
        for (float dt : kFrameTimes) {
            SCOPED_TRACE(std::string(c.what) + " at dt " + std::to_string(dt));
            // The obstacle's near face at z = 3, 8 m deep, 6 m wide.
            GameObject* obstacle = box(c.what, {0.0f, c.height * 0.5f, 7.0f}, {6.0f, c.height, 8.0f});
            Walker w({0.0f, 0.0f, 0.0f});
            Pusher* p = pusher(w);
            run(*engine_, 0.1f, dt);
            p->move = {0.0f, 0.0f, 1.0f};
            float lowest = 1e9f;
            for (float t = 0.0f; t < 1.5f; t += dt) {
                engine_->frame(dt);
                lowest = std::min(lowest, w.position().y);
            }
            EXPECT_GT(lowest, -0.05f) << "never sank into the ground";
            if (c.climbs) {
                EXPECT_GT(w.position().z, 4.0f) << "walked on over it";
                EXPECT_NEAR(w.position().y, c.height, 0.05f) << "standing on top";
            } else {
                EXPECT_LT(w.position().z, 3.0f - 0.35f) << "held at the face";
                EXPECT_LT(w.position().y, 0.05f) << "did not climb it";
            }
            engine::destroy(w.object);
            engine::destroy(obstacle);
            run(*engine_, dt, dt);
        }
}

TEST_F(MainPlayerTest, ItClimbsARampAndWalksOffALedgeToLandBelow) {
    for (float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        // A 15-degree ramp rising along +z from z = 2 to a deck 1.5 m up; the deck ends at z = 14, 1.5 m
        // above the ground.
        const float rise = 1.5f;
        const float run = rise / std::tan(glm::radians(15.0f));
        const float length = std::sqrt(rise * rise + run * run);
        GameObject* ramp =
            box("Ramp", {0.0f, rise * 0.5f - 0.1f, 2.0f + run * 0.5f}, {4.0f, 0.2f, length}, 0.0f, -15.0f);
        GameObject* deck = box("Deck", {0.0f, rise * 0.5f, 2.0f + run + 2.0f}, {4.0f, rise, 4.0f - 0.01f});
        Walker w({0.0f, 0.0f, 0.0f});
        Pusher* p = pusher(w);
        ::run(*engine_, 0.1f, dt);
        p->move = {0.0f, 0.0f, 1.0f};
        float highest = -1e9f;
        bool airborne = false;
        for (float t = 0.0f; t < 4.5f; t += dt) {
            engine_->frame(dt);
            highest = std::max(highest, w.position().y);
            airborne = airborne || !w.character->isGrounded;
        }
        EXPECT_NEAR(highest, rise, 0.1f) << "up the ramp onto the deck";
        EXPECT_TRUE(airborne) << "off the deck's far edge";
        EXPECT_GT(w.position().z, 2.0f + run + 4.0f) << "beyond the deck";
        EXPECT_NEAR(w.position().y, 0.0f, 0.02f) << "landed on the ground, not through it";
        EXPECT_TRUE(w.character->isGrounded);
        engine::destroy(w.object);
        engine::destroy(ramp);
        engine::destroy(deck);
        ::run(*engine_, dt, dt);
    }
}

// A long fall, fast enough to cross the ground slab's thickness in one step, still ends on it.
TEST_F(MainPlayerTest, AFastFallLandsOnTheGround) {
    for (float dt : kFrameTimes) {
        SCOPED_TRACE(dt);
        Walker w({0.0f, 120.0f, 0.0f});
        pusher(w);
        ::run(*engine_, 8.0f, dt);
        EXPECT_NEAR(w.position().y, 0.0f, 0.02f);
        EXPECT_TRUE(w.character->isGrounded);
        engine::destroy(w.object);
        ::run(*engine_, dt, dt);
    }
}

TEST_F(MainPlayerTest, AJumpLeavesTheGroundAndComesBack) {
    Walker w({0.0f, 0.0f, 0.0f});
    Pusher* p = pusher(w);
    run(*engine_, 0.2f, 1.0f / 60.0f);
    p->jump = true;
    float highest = 0.0f;
    bool sawJumpParameter = false;
    for (int i = 0; i < 120; ++i) {
        engine_->frame(1.0f / 60.0f);
        highest = std::max(highest, w.position().y);
        sawJumpParameter = sawJumpParameter || w.animator->getFloat("Jump") > 1.0f;
    }
    // 5 m/s up against twice the world's gravity: v^2 / 2g = 25 / 39.2.
    EXPECT_NEAR(highest, 25.0f / (2.0f * 2.0f * 9.81f), 0.1f);
    EXPECT_TRUE(sawJumpParameter);
    EXPECT_NEAR(w.position().y, 0.0f, 0.01f);
    EXPECT_TRUE(w.character->isGrounded);
}

TEST_F(MainPlayerTest, ItTurnsTowardItsMoveQuickerWhenMoving) {
    Walker w({0.0f, 0.0f, 0.0f});
    Pusher* p = pusher(w);
    run(*engine_, 0.1f, 0.02f);
    // To the right, from facing +z: the turn amount is the move's sideways part, and the body turns at
    // the stationary speed first (180 degrees a second, 3.6 a step).
    p->move = {1.0f, 0.0f, 0.0f};
    engine_->frame(0.02f);
    EXPECT_NEAR(w.animator->getFloat("Turn"), 1.0f, 1e-3f);
    EXPECT_NEAR(w.animator->getFloat("Forward"), 0.0f, 1e-3f);
    EXPECT_NEAR(w.object->transform().eulerAngles().y, 3.6f, 0.05f);
    run(*engine_, 1.0f, 0.02f);
    const vec3 f = w.object->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-3f) << "facing the move once turned";
}

TEST_F(MainPlayerTest, ItCrouchesAndStandsOnlyWhereThereIsHeadroom) {
    Walker w({0.0f, 0.0f, 0.0f});
    Pusher* p = pusher(w);
    auto* capsule = w.object->getComponent<engine::CapsuleCollider>();
    run(*engine_, 0.1f, 0.02f);
    p->crouch = true;
    run(*engine_, 0.1f, 0.02f);
    EXPECT_TRUE(w.character->isCrouching);
    EXPECT_FLOAT_EQ(capsule->height(), 1.0f);
    EXPECT_TRUE(w.animator->getBool("Crouch"));
    // Under a ceiling 1.4 m up it stays down with the key let go; out from under it, it stands.
    GameObject* ceiling = box("Ceiling", {0.0f, 1.6f, 0.0f}, {4.0f, 0.4f, 4.0f});
    p->crouch = false;
    run(*engine_, 0.2f, 0.02f);
    EXPECT_TRUE(w.character->isCrouching);
    EXPECT_FLOAT_EQ(capsule->height(), 1.0f);
    engine::destroy(ceiling);
    run(*engine_, 0.1f, 0.02f);
    EXPECT_FALSE(w.character->isCrouching);
    EXPECT_FLOAT_EQ(capsule->height(), 2.0f);
}

TEST_F(MainPlayerTest, FootstepsNeverRepeatTheLastSound) {
    Walker w({0.0f, 0.0f, 0.0f});
    auto* source = w.object->addComponent<engine::AudioSource>();
    source->playOnAwake = false;
    w.character->audioSource = source;
    w.character->footstepSounds = MainPlayer::defaultFootsteps();
    ASSERT_EQ(w.character->footstepSounds.size(), 4u);
    Pusher* p = pusher(w);
    run(*engine_, 0.1f, 0.02f);
    p->move = {0.0f, 0.0f, 1.0f};
    std::vector<std::string> played;
    std::string first = w.character->footstepSounds[0]->name();
    for (int i = 0; i < 400; ++i) {
        engine_->frame(0.02f);
        const std::string now = w.character->footstepSounds[0]->name();
        if (now != first) played.push_back(now);
        first = now;
    }
    // A step every 0.35 move-seconds over 8 s of walking.
    EXPECT_GE(played.size(), 18u);
    for (std::size_t i = 1; i < played.size(); ++i)
        EXPECT_NE(played[i], played[i - 1]) << i;
    EXPECT_GE(std::set<std::string>(played.begin(), played.end()).size(), 3u) << "the choice varies";
}

// After the finger lifts each axis moves a share of the way to 0 each step, kept to 3 decimals, and is
// exactly 0 once below 0.009.
TEST_F(MainPlayerTest, AxesEaseToExactlyZero) {
    struct Case {
        float from, speed, dt, next;
    };
    const Case cases[] = {
        {1.0f, 20.0f, 0.02f, 0.6f},    {0.6f, 20.0f, 0.02f, 0.36f}, {-0.5f, 10.0f, 0.02f, -0.4f},
        {0.0123f, 20.0f, 0.02f, 0.0f}, {0.01f, 1.0f, 0.02f, 0.01f}, {0.7f, 100.0f, 0.02f, 0.0f},
        {0.3333f, 5.0f, 0.02f, 0.3f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MainPlayerUserControl::ease(c.from, c.speed, c.dt), c.next)
            << c.from << " " << c.speed;

    // Through the component: pushed, then let go, it reaches exactly 0 in a few steps and the body stops.
    Walker w({0.0f, 0.0f, 0.0f});
    run(*engine_, 0.1f, 0.02f);
    packages::Joystick::dragging = true;
    engine::InputFeed::publishAxis(packages::Joystick::kVerticalAxis, 1.0f);
    engine_->frame(0.02f);
    EXPECT_FLOAT_EQ(w.input->v, 1.0f);
    packages::Joystick::dragging = false;
    int steps = 0;
    while (w.input->v != 0.0f && steps < 100) {
        engine_->frame(0.02f);
        ++steps;
        EXPECT_GE(w.input->v, 0.0f);
    }
    EXPECT_EQ(w.input->v, 0.0f);
    EXPECT_LT(steps, 20);
    run(*engine_, 0.1f, 0.02f);
    const vec3 stopped = w.position();
    run(*engine_, 0.5f, 0.02f);
    EXPECT_LT(glm::distance(w.position(), stopped), 1e-3f);
}

TEST_F(MainPlayerTest, LeftShiftHalvesTheMoveAndItIsCameraRelative) {
    Walker w({0.0f, 0.0f, 0.0f});
    GameObject* cam = GameObject::create("Camera");
    cam->transform().setEulerAngles({20.0f, 90.0f, 0.0f}); // looking down a little, toward +x
    w.input->m_Cam = &cam->transform();
    run(*engine_, 0.1f, 0.02f);
    packages::Joystick::dragging = true;
    engine::InputFeed::publishAxis(packages::Joystick::kVerticalAxis, 1.0f);
    engine_->frame(0.02f);
    EXPECT_NEAR(w.input->m_Move.x, 1.0f, 1e-4f);
    EXPECT_NEAR(w.input->m_Move.y, 0.0f, 1e-4f);
    EXPECT_NEAR(w.input->m_Move.z, 0.0f, 1e-4f);
    engine::InputFeed::key(engine::Key::LeftShift, true);
    engine_->frame(0.02f);
    engine_->frame(0.02f);
    EXPECT_NEAR(glm::length(w.input->m_Move), 0.5f, 1e-4f);
}

} // namespace

DT_REGISTER(Pusher, engine::Behaviour) {
    DT_FIELDS(c, move, jump, crouch);
}
