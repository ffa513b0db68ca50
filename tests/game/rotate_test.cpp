// Rotate turns its object about its own axes at its speeds in game time: a quarter turn a second at
// Y = 90, about the object's own (tilted) axis, and not at all while time is frozen.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/frontend/Rotate.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

TEST(Rotate, TurnsAboutItsOwnAxesAtItsSpeedsInGameTime) {
    engine::Engine engine;
    engine::GameObject* o = engine::GameObject::create("Spinner");
    // Tipped 90 degrees about x: its own y axis lies along the world's z.
    o->transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    o->addComponent<game::Rotate>()->Y = 90.0f;
    const glm::quat start = o->transform().rotation();
    for (int i = 0; i < 50; ++i)
        engine.frame(0.02f);
    const glm::quat expected = start * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    EXPECT_GT(std::abs(glm::dot(o->transform().rotation(), expected)), 0.9999f);
    // The world's z axis is still where the object's own y axis points.
    const glm::vec3 up = o->transform().rotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.z, 1.0f, 1e-3f);

    engine::Time::setTimeScale(0.0f);
    const glm::quat frozen = o->transform().rotation();
    for (int i = 0; i < 20; ++i)
        engine.frame(0.02f);
    EXPECT_GT(std::abs(glm::dot(o->transform().rotation(), frozen)), 0.99999f);
    engine::Time::setTimeScale(1.0f);
}

} // namespace
