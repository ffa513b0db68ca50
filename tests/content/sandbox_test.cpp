// The "Sandbox" scene on the real engine: its navigation mesh and wanderers, the character walked by
// keys and drags against real physics, the crate, the Reset button and the walker.
#include "content/sandbox/SandboxFollowCamera.h"
#include "content/sandbox/SandboxPlayer.h"
#include "content/sandbox/SandboxReset.h"
#include "content/sandbox/SandboxWalker.h"
#include "content/sandbox/SandboxWanderer.h"
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "game/frontend/FPSDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using engine::GameObject;
using engine::InputFeed;
using engine::Key;

namespace {

// Drives the loaded scene in fixed steps of 1/60 s, so 60 frames are one simulated second and
// distances can be checked against speeds. Every test begins from a freshly loaded scene, feeds
// keys, fingers, a button click or a console command, runs a number of frames and then compares
// positions by object name. Input reaches the character only while frames run, so each change to a
// key or finger is followed by at least one frame before its effect is read.
constexpr float kFrame = 1.0f / 60.0f;

// Owns one engine per test. Input, the screen and the navigation mesh are reached through static
// calls instead of through that engine, which is why SetUp and TearDown clear or redirect them by
// hand.
class SandboxTest : public ::testing::Test {
public:
    void SetUp() override {
        engine::Screen::reset();
        InputFeed::releaseAll();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run side by side out of each other's cache.
        // A folder left behind under the same name is removed first, so no old mesh is found in
        // it.
        cache_ = fs::temp_directory_path() /
                 ("downtown-sandbox-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(cache_);
        // The size matters to the drag test, whose pointer positions are pixels on a 1280 by 720
        // screen.
        engine::RenderService::installHeadless(engine, 1280, 720);
        // Must come before the scene loads, so that the mesh made for the scene uses this test's
        // own folder.
        engine::NavMesh::current().setCacheFolder(cache_);
        engine.loadSceneNow("Sandbox");
        frames(2);
    }
    void TearDown() override {
        InputFeed::releaseAll();
        // Runs one frame with everything released while the scene still exists.
        engine.frame(kFrame);
        fs::remove_all(cache_);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(kFrame);
    }
    // Finds by name and throws when nothing is found, because a reference has to be returned. The
    // failed expectation is recorded first, so the report names the object.
    GameObject& object(const char* name) {
        GameObject* go = GameObject::find(name);
        EXPECT_NE(go, nullptr) << name;
        if (!go) throw std::runtime_error(std::string("no object ") + name);
        return *go;
    }
    glm::vec3 position(const char* name) { return object(name).transform().position(); }
    // Puts the character somewhere at rest facing +z, with the camera straight behind it.
    void placePlayer(glm::vec3 at) {
        auto& t = object("Player").transform();
        t.setPosition(at);
        // The quaternion is written w first, so this is no rotation at all.
        t.setRotation({1, 0, 0, 0});
        // Moving the transform leaves the body's speed to be dealt with, and a character still
        // walking from the previous case would slide off the new spot.
        object("Player").getComponent<engine::Rigidbody>()->setVelocity(glm::vec3(0.0f));
        // Keys are read relative to the camera, so a camera still catching up from the old place
        // would bend the next walk.
        object("Main Camera").getComponent<content::SandboxFollowCamera>()->Snap();
        frames(2);
    }
    // Holds `key` for `n` frames, then lets go.
    void hold(Key key, int n) {
        InputFeed::key(key, true);
        frames(n);
        InputFeed::key(key, false);
        // The extra frame lets the release be seen, so a hold of 20 runs 21 frames.
        frames(1);
    }

    engine::Engine engine;
    fs::path cache_;
};

// Distance on the ground plane. Height is left out, so steps and slopes don't count as movement.
float horizontal(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

TEST_F(SandboxTest, BuildsANavMeshThatItsAgentsWanderAndStayOn) {
    engine::NavMesh& nav = engine::NavMesh::current();
    ASSERT_TRUE(nav.isBuilt());
    EXPECT_GT(nav.lastBuild().tiles, 0);
    EXPECT_GT(nav.triangulation().indices.size(), 0u);
    EXPECT_TRUE(engine::Debug::contains("sandbox navmesh"));

    auto wanderers = engine.findObjectsOfType<content::SandboxWanderer>();
    ASSERT_EQ(wanderers.size(), 4u);
    EXPECT_EQ(nav.crowdAgentCount(), 4);
    std::vector<glm::vec3> starts;
    for (auto* w : wanderers) {
        EXPECT_TRUE(w->agent->isOnNavMesh()) << w->objectName();
        starts.push_back(w->transform().position());
    }
    // The greatest distance from the start is kept for each wanderer, so one that walks out and
    // comes back still counts as having moved.
    std::vector<float> farthest(wanderers.size(), 0.0f);
    for (int second = 0; second < 20; ++second) {
        frames(60);
        for (std::size_t i = 0; i < wanderers.size(); ++i) {
            const glm::vec3 p = wanderers[i]->transform().position();
            farthest[i] = std::max(farthest[i], horizontal(p, starts[i]));
            // Finds the nearest mesh point within 1 m. An agent over the mesh gets a point
            // straight below or above itself, so a sideways offset of 5 cm or more means it has
            // left the edge, while up to half a metre of height difference is allowed.
            const auto onMesh = nav.samplePosition(p, 1.0f);
            ASSERT_TRUE(onMesh.has_value()) << wanderers[i]->objectName() << " at second " << second;
            EXPECT_LT(horizontal(onMesh->position, p), 0.05f) << wanderers[i]->objectName();
            EXPECT_LT(std::abs(onMesh->position.y - p.y), 0.5f) << wanderers[i]->objectName();
        }
    }
    for (std::size_t i = 0; i < wanderers.size(); ++i) {
        EXPECT_GT(farthest[i], 3.0f) << wanderers[i]->objectName() << " hardly moved";
        EXPECT_GE(wanderers[i]->destinationsPicked, 1) << wanderers[i]->objectName();
    }
    // Summed over all four, since a single wanderer may have drawn a long route.
    int arrivals = 0;
    for (auto* w : wanderers)
        arrivals += w->arrivals;
    EXPECT_GE(arrivals, 1) << "some wanderer reaches its point and picks the next in 20 s";
}

struct WalkCase {
    Key key;
    glm::vec3 direction; // in the world, with the camera behind the character looking along +z
};

TEST_F(SandboxTest, KeysWalkTheCharacterRelativeToTheCamera) {
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::main()->gameObject().name(), "Main Camera");
    const WalkCase cases[] = {
        {Key::W, {0, 0, 1}}, {Key::S, {0, 0, -1}}, {Key::A, {-1, 0, 0}}, {Key::D, {1, 0, 0}}};
    const glm::vec3 open{2, 0.02f, -12}; // clear ground for a couple of metres every way
    for (const auto& c : cases) {
        // Each key starts from the same spot, so one walk can't carry the next into an obstacle.
        placePlayer(open);
        const glm::vec3 from = position("Player");
        hold(c.key, 20);
        const glm::vec3 moved = position("Player") - from;
        // Projects the movement onto the expected direction; what remains is drift. For W, a move
        // of (0.1, 0, 1.5) gives 1.5 along and 0.1 of drift.
        const float along = glm::dot(moved, c.direction);
        EXPECT_GT(along, 0.8f) << engine::keyName(c.key);
        EXPECT_LT(horizontal(moved, c.direction * along), 0.5f) << engine::keyName(c.key) << " drifted";
        EXPECT_LT(std::abs(moved.y), 0.1f) << engine::keyName(c.key);
    }
}

TEST_F(SandboxTest, TheCharacterStopsAtABox) {
    // The character isn't placed here: the test relies on the scene's own start being in line with
    // Box 1.
    const glm::vec3 start = position("Player");
    InputFeed::key(Key::W, true);
    frames(30);
    EXPECT_GT(position("Player").z, start.z + 1.0f) << "walks forward";
    frames(180);
    // Box 1's near face is at z = -5 and the capsule's radius is 0.4.
    const glm::vec3 p = position("Player");
    EXPECT_NEAR(p.z, -5.4f, 0.1f);
    EXPECT_NEAR(p.x, start.x, 0.1f);
    // Half a second more of pushing must neither press the capsule into the box nor make it bounce
    // back.
    frames(30);
    EXPECT_NEAR(position("Player").z, p.z, 0.02f) << "stays stopped while still pressing on";
    InputFeed::key(Key::W, false);
    frames(30);
    EXPECT_LT(glm::length(object("Player").getComponent<engine::Rigidbody>()->velocity()), 0.1f);
}

TEST_F(SandboxTest, TheCharacterClimbsTheRampOntoThePlatform) {
    placePlayer({10, 0.02f, -12});
    InputFeed::key(Key::W, true);
    // The peak is kept instead of the final height, because 150 frames of walking may take the
    // character over the platform and down again.
    float highest = 0.0f;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        highest = std::max(highest, position("Player").y);
    }
    InputFeed::key(Key::W, false);
    EXPECT_GT(highest, 1.9f) << "the platform's top is at 2.07 m";
}

TEST_F(SandboxTest, TheCharacterPushesTheCrate) {
    const glm::vec3 crate = position("Crate");
    // Three metres short of the crate and on its x, so the push goes through its middle and
    // sideways slip stays small.
    placePlayer({crate.x, 0.02f, crate.z - 3});
    hold(Key::W, 120);
    const glm::vec3 now = position("Crate");
    EXPECT_GT(now.z, crate.z + 1.5f);
    EXPECT_NEAR(now.x, crate.x, 0.5f);
    EXPECT_GT(position("Player").z, crate.z) << "the character followed the crate";
}

// A drag is a virtual stick from where the finger went down; one that starts on the Reset button does
// not walk.
TEST_F(SandboxTest, ADragWalksUnlessItStartsOnTheUserInterface) {
    struct DragCase {
        const char* name;
        glm::vec2 down;
        bool walks;
    };
    // The second point lies in the corner that holds the Reset button. Both cases make the same
    // drag, so only the starting point can explain a different result.
    const DragCase cases[] = {{"open screen", {500, 300}, true}, {"on the Reset button", {1160, 50}, false}};
    for (const auto& c : cases) {
        placePlayer({2, 0.02f, -12});
        const glm::vec3 from = position("Player");
        InputFeed::pointerDown(7, c.down);
        // The press needs a frame of its own, so that the stick's centre is taken at the starting
        // point before the finger moves.
        frames(1);
        // Dragging towards larger y is forward, which is +z with the camera behind the character.
        InputFeed::pointerMove(7, c.down + glm::vec2(0, 200));
        frames(30);
        InputFeed::pointerUp(7, c.down + glm::vec2(0, 200));
        frames(2);
        const glm::vec3 moved = position("Player") - from;
        if (c.walks) {
            EXPECT_GT(moved.z, 1.5f) << c.name;
            EXPECT_LT(std::abs(moved.x), 0.3f) << c.name;
        } else {
            EXPECT_LT(horizontal(moved, glm::vec3(0)), 0.05f) << c.name;
        }
        // -1 means that no finger holds the stick; a finger left in place here would keep steering
        // after it was lifted.
        EXPECT_EQ(object("Player").getComponent<content::SandboxPlayer>()->dragFinger, -1) << c.name;
    }
}

TEST_F(SandboxTest, ResetPutsTheCharacterAndTheCrateBack) {
    const std::pair<const char*, std::function<void(SandboxTest&)>> ways[] = {
        {"button",
         [](SandboxTest& t) {
             auto* button = t.object("Reset").getComponent<engine::Button>();
             // An assertion returns only from this lambda, which is enough to avoid clicking a
             // missing button; the test itself goes on.
             ASSERT_NE(button, nullptr);
             EXPECT_TRUE(button->click());
         }},
        {"console",
         [](SandboxTest&) {
             std::ostringstream out, err;
             engine::CommandRunner runner(out, err);
             EXPECT_TRUE(runner.runLine("call SandboxReset.ResetPositions", 1)) << err.str();
         }},
    };
    const glm::vec3 playerStart = position("Player");
    const glm::vec3 crateStart = position("Crate");
    for (const auto& [way, reset] : ways) {
        // Shove the crate with the character, so both are well away and moving.
        placePlayer({crateStart.x, 0.02f, crateStart.z - 3});
        InputFeed::key(Key::W, true);
        frames(90);
        // Without a real displacement the checks after the reset would pass even if it did
        // nothing.
        ASSERT_GT(horizontal(position("Crate"), crateStart), 1.0f) << way;
        // W is still down during the reset and is released before the next frame, so the character
        // is reset in mid-walk but doesn't set off again.
        reset(*this);
        InputFeed::key(Key::W, false);
        // Any speed left over from the push would show as drift within these 20 frames.
        frames(20);
        EXPECT_LT(horizontal(position("Player"), playerStart), 0.05f) << way;
        EXPECT_NEAR(position("Player").y, playerStart.y, 0.1f) << way;
        EXPECT_LT(glm::distance(position("Crate"), crateStart), 0.05f) << way;
        EXPECT_LT(glm::length(object("Crate").getComponent<engine::Rigidbody>()->velocity()), 0.1f) << way;
    }
    // One for each way, so neither the click nor the command ran the reset twice.
    EXPECT_EQ(object("Sandbox").getComponent<content::SandboxReset>()->resets, 2);
}

TEST_F(SandboxTest, TheWalkerStillWalksItsSquare) {
    auto* walker = object("Walker").getComponent<content::SandboxWalker>();
    ASSERT_NE(walker, nullptr);
    // Two frames ran at load; sixty more at 2 m/s are halfway along the first side... plus those two.
    const glm::vec3 before = position("Walker");
    frames(60);
    EXPECT_NEAR(position("Walker").x - before.x, 2.0f, 1e-3f);
    // Compared exactly: the followed point must be worked out from the walker's position in the
    // same frame, as a frame's lag would be about 3 cm.
    EXPECT_EQ(walker->follow->position(), position("Walker") + glm::vec3(0, 2, -4));
    // A side is 4 m, so the square is 16 m and takes 8 s at 2 m/s.
    frames(8 * 60);
    EXPECT_GE(walker->steps, 4) << "round the whole square in eight seconds";
    EXPECT_EQ(position("Marker"), position("Walker") + glm::vec3(0, 2.5f, 0));
}

TEST_F(SandboxTest, ShowsTheFrameTime) {
    auto* fps = engine.findObjectOfType<game::FPSDisplay>();
    ASSERT_NE(fps, nullptr);
    frames(120);
    // Every frame was given the same step, so the display must show about 0.01667 s.
    EXPECT_NEAR(fps->deltaTime, kFrame, 1e-4f);
}

} // namespace
