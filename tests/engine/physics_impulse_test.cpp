// A collision tells its receivers how hard the two met: the impulse the step's solver pushed them apart
// with, about mass x closing speed for a body that stops dead, pointing into the side that receives it.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

namespace {

struct Hits : engine::Behaviour {
    std::vector<glm::vec3> impulses;
    void OnCollisionEnter(const engine::Collision& c) override { impulses.push_back(c.impulse); }
};

TEST(PhysicsImpulse, ACollisionCarriesTheImpulseOfTheMeeting) {
    struct Case {
        float mass, speed;
    };
    for (const Case c : {Case{1.0f, 2.0f}, Case{1.0f, 10.0f}, Case{50.0f, 10.0f}}) {
        SCOPED_TRACE(c.mass * c.speed);
        engine::Engine e;
        engine::GameObject* wall = engine::GameObject::create("Wall");
        wall->transform().setPosition({0.0f, 0.0f, 3.0f});
        wall->addComponent<engine::BoxCollider>()->setSize({10.0f, 10.0f, 1.0f});
        auto* wallHits = wall->addComponent<Hits>();
        engine::GameObject* block = engine::GameObject::create("Block");
        block->addComponent<engine::BoxCollider>();
        auto* body = block->addComponent<engine::Rigidbody>();
        body->setMass(c.mass);
        body->setUseGravity(false);
        body->setVelocity({0.0f, 0.0f, c.speed});
        auto* hits = block->addComponent<Hits>();
        for (int i = 0; i < 60; ++i)
            e.frame(0.02f);
        ASSERT_EQ(hits->impulses.size(), 1u);
        const glm::vec3 impulse = hits->impulses[0];
        // At least the momentum it loses; a little more where the solver also pushes the overlap out.
        EXPECT_GT(glm::length(impulse), 0.9f * c.mass * c.speed);
        EXPECT_LT(glm::length(impulse), 1.3f * c.mass * c.speed);
        EXPECT_LT(impulse.z, 0.0f) << "the wall pushes the block back";
        ASSERT_EQ(wallHits->impulses.size(), 1u);
        EXPECT_NEAR(glm::distance(wallHits->impulses[0], -impulse), 0.0f, 1e-3f) << "and takes the same back";
    }
}

} // namespace
