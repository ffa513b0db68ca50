// The player's body in the generated city at a slow frame rate (1/15 s a frame): walked by the keys into
// the first building wall ahead, it stops at the wall on the ground, neither through it, up it nor
// into the ground.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/missions/UIManager.h"
#include "packages/character/MainPlayer.h"

#include "tests/content/PlayAreaFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <optional>

namespace {

using engine::Physics;
using glm::vec3;

class PlayerCityWalkTest : public content_test::PlayAreaFixture {};

bool underCity(engine::Transform* t) {
    return t && t->root().gameObject().name() == "City";
}

TEST_F(PlayerCityWalkTest, AtFifteenFramesASecondTheBodyStopsAtABuildingWall) {
    engine_->loadSceneNow("Playarea");
    frames(30);
    engine::Transform& player = *game::UIManager::instance->player;
    // The camera looks along +z from behind (a little to the left); the first city wall along +z from the
    // open square's far side, at chest height.
    std::optional<engine::RaycastHit> wall;
    float fromX = 0.0f;
    for (float x = -20.0f; x <= 40.0f && !wall; x += 5.0f) {
        const auto hit = Physics::raycast({x, -99.0f, 60.0f}, {0, 0, 1}, 150.0f);
        if (hit && underCity(hit->transform) && std::abs(hit->normal.y) < 0.3f &&
            !Physics::raycast({x - 3.0f, -99.0f, 60.0f}, {0, 0, 1}, hit->distance - 0.5f) &&
            !Physics::raycast({x + 3.0f, -99.0f, 60.0f}, {0, 0, 1}, hit->distance - 0.5f)) {
            wall = hit;
            fromX = x;
        }
    }
    ASSERT_TRUE(wall) << "a wall to walk into";
    const vec3 start{fromX, -100.0f, wall->point.z - 4.0f};
    player.setPosition(start);
    frames(60); // the camera settles behind

    engine::InputFeed::key(engine::Key::W, true);
    float lowest = 1e9f, highest = -1e9f, furthest = -1e9f;
    for (int i = 0; i < 45; ++i) { // 3 s
        engine_->frame(1.0f / 15.0f);
        const vec3 p = player.position();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        furthest = std::max(furthest, p.z);
    }
    engine::InputFeed::key(engine::Key::W, false);
    engine_->frame(1.0f / 15.0f);

    EXPECT_GT(furthest, start.z + 3.0f) << "it walked up to the wall";
    EXPECT_LT(furthest, wall->point.z - 0.35f) << "and not into it";
    EXPECT_GT(lowest, -100.05f) << "nor into the ground";
    EXPECT_LT(highest, -99.6f) << "nor up the wall";
    EXPECT_TRUE(packages::MainPlayer::instance->isGrounded);
}

} // namespace
