// Scenes come and go many times in a process: mesh colliders given the same triangles again share one
// triangle tree (and a changed mesh gets a tree of its own), and colliders leave the world in any order
// without disturbing the ones that stay.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

using engine::GameObject;
using engine::MeshCollider;
using engine::Physics;

namespace {

constexpr float kStep = 0.02f;

void run(engine::Engine& e, int frames) {
    for (int i = 0; i < frames; ++i)
        e.frame(kStep);
}

// A square of floor 4 m across at height `y`, with a bump no other test's mesh has, so the trees these
// tests count are their own.
struct Floor {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices{0, 2, 1, 0, 3, 2};
    explicit Floor(float y, float tag) {
        vertices = {{-2, y, -2}, {2, y, -2}, {2, y, 2}, {-2, y, 2}, {tag, y - 50, tag}};
    }
};

MeshCollider* floorAt(const Floor& f, glm::vec3 pos, glm::vec3 scale = glm::vec3(1.0f)) {
    auto* go = GameObject::create("floor");
    go->transform().setPosition(pos);
    go->transform().setLocalScale(scale);
    auto* c = go->addComponent<MeshCollider>();
    c->setMesh(f.vertices, f.indices);
    return c;
}

// Distance straight down from 10 m above (x, z) to what the ray hits, or -1.
float drop(float x, float z) {
    auto hit = Physics::raycast({x, 10, z}, {0, -1, 0}, 50);
    return hit ? hit->distance : -1.0f;
}

TEST(PhysicsTeardown, SameTrianglesShareOneTreeAcrossScenesAndChangedOnesGetTheirOwn) {
    const Floor floor(1.0f, 1234.5f);
    const long before = MeshCollider::treesBuilt();
    {
        engine::Engine e;
        floorAt(floor, {0, 0, 0});
        floorAt(floor, {10, 0, 0});
        run(e, 1);
        EXPECT_EQ(MeshCollider::treesBuilt(), before + 1) << "two colliders, one tree";
        EXPECT_NEAR(drop(0, 0), 9.0f, 1e-4f);
        EXPECT_NEAR(drop(10, 0), 9.0f, 1e-4f);
        EXPECT_EQ(drop(5, 0), -1.0f);
    }
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        engine::Engine e;
        floorAt(floor, {0, 0, 0});
        run(e, 1);
        EXPECT_EQ(MeshCollider::treesBuilt(), before + 1) << "the next scene finds the tree made";
        EXPECT_NEAR(drop(0, 0), 9.0f, 1e-4f);
        // A ball dropped on it comes to rest on it, not through it.
        auto* ball = GameObject::create("ball");
        ball->transform().setPosition({0, 3, 0});
        ball->addComponent<engine::SphereCollider>()->setRadius(0.5f);
        ball->addComponent<engine::Rigidbody>();
        run(e, 120);
        EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.05f);
    }
    {
        engine::Engine e;
        MeshCollider* a = floorAt(floor, {0, 0, 0});
        MeshCollider* b = floorAt(floor, {10, 0, 0});
        run(e, 1);
        // One collider's triangles change: only it sees the new floor, and only it needs a new tree.
        const Floor raised(3.0f, 1234.5f);
        b->setMesh(raised.vertices, raised.indices);
        EXPECT_NEAR(drop(10, 0), 7.0f, 1e-4f);
        EXPECT_NEAR(drop(0, 0), 9.0f, 1e-4f);
        EXPECT_EQ(MeshCollider::treesBuilt(), before + 2);
        // The same triangles given again (the same numbers, freshly copied) keep their tree.
        a->setMesh(std::vector<glm::vec3>(floor.vertices), std::vector<int>(floor.indices));
        b->setMesh(raised.vertices, raised.indices);
        EXPECT_NEAR(drop(0, 0), 9.0f, 1e-4f);
        EXPECT_NEAR(drop(10, 0), 7.0f, 1e-4f);
        EXPECT_EQ(MeshCollider::treesBuilt(), before + 2);
        // Triangle order is part of the mesh: the same corners listed otherwise are another mesh.
        a->setMesh(floor.vertices, {0, 3, 2, 0, 2, 1});
        EXPECT_NEAR(drop(0, 0), 9.0f, 1e-4f);
        EXPECT_EQ(MeshCollider::treesBuilt(), before + 3);
        // Nothing in range is nothing to hit, and builds nothing.
        a->setMesh(floor.vertices, {0, 1, 9});
        EXPECT_EQ(drop(0, 0), -1.0f);
        EXPECT_EQ(MeshCollider::treesBuilt(), before + 3);
    }
}

TEST(PhysicsTeardown, ScaledObjectsViewTheSharedTreeAtTheirScale) {
    const Floor floor(1.0f, 4321.5f);
    struct Case {
        glm::vec3 scale;
        glm::vec2 inside, outside; // (x, z) on and off the scaled square
        float height;              // of the scaled floor
    };
    const Case cases[] = {
        {{1, 1, 1}, {1.9f, 0}, {2.1f, 0}, 1.0f},
        {{2, 2, 2}, {3.9f, 0}, {4.1f, 0}, 2.0f},
        {{3, 0.5f, 1}, {5.9f, 1.9f}, {5.9f, 2.1f}, 0.5f},
        {{-1, 1, 1}, {-1.9f, 0}, {-2.1f, 0}, 1.0f},
    };
    engine::Engine warm;
    floorAt(floor, {0, 0, 0});
    run(warm, 1);
    const long built = MeshCollider::treesBuilt();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale.x) + " " + std::to_string(c.scale.y) + " " +
                     std::to_string(c.scale.z));
        engine::Engine e;
        MeshCollider* m = floorAt(floor, {0, 0, 0}, c.scale);
        run(e, 1);
        EXPECT_NEAR(drop(c.inside.x, c.inside.y), 10.0f - c.height, 1e-3f);
        EXPECT_EQ(drop(c.outside.x, c.outside.y), -1.0f);
        auto swept = Physics::sphereCast({c.inside.x, 10, c.inside.y}, 0.25f, {0, -1, 0}, 50);
        ASSERT_TRUE(swept.has_value());
        EXPECT_NEAR(swept->distance, 10.0f - c.height - 0.25f, 1e-2f);
        auto* ball = GameObject::create("ball");
        ball->transform().setPosition({c.inside.x * 0.5f, c.height + 2, c.inside.y * 0.5f});
        ball->addComponent<engine::SphereCollider>()->setRadius(0.5f);
        ball->addComponent<engine::Rigidbody>();
        run(e, 120);
        EXPECT_NEAR(ball->transform().position().y, c.height + 0.5f, 0.05f);
        // Scaled again while in the world: the view follows, the tree stays.
        m->transform().setLocalScale(c.scale * 2.0f);
        EXPECT_NEAR(drop(c.inside.x, c.inside.y), 10.0f - 2 * c.height, 1e-3f);
        EXPECT_EQ(MeshCollider::treesBuilt(), built);
    }
}

// Counts the trigger exits its object is told of, by the other object's name.
struct ExitCounter : engine::Behaviour {
    std::vector<std::string> exits;
    void OnTriggerExit(engine::Collider& other) override { exits.push_back(other.gameObject().name()); }
};

TEST(PhysicsTeardown, CollidersLeaveInAnyOrderAndTheRestStillCollide) {
    constexpr int kCount = 24;
    std::vector<int> forward(kCount), backward(kCount), interleaved, shuffled(kCount);
    for (int i = 0; i < kCount; ++i)
        forward[static_cast<std::size_t>(i)] = backward[static_cast<std::size_t>(kCount - 1 - i)] = i;
    for (int i = 0; i < kCount; i += 2)
        interleaved.push_back(i);
    for (int i = 1; i < kCount; i += 2)
        interleaved.push_back(i);
    shuffled = forward;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    const std::vector<int>* orders[] = {&forward, &backward, &interleaved, &shuffled};

    for (const std::vector<int>* order : orders) {
        for (bool destroy : {true, false}) {
            SCOPED_TRACE(std::string(order == &forward       ? "forward"
                                     : order == &backward    ? "backward"
                                     : order == &interleaved ? "interleaved"
                                                             : "shuffled") +
                         (destroy ? ", destroyed" : ", disabled"));
            engine::Engine e;
            // A row of pads 2 m apart, each with a trigger around the ball sitting on it.
            std::vector<GameObject*> pads, zones;
            std::vector<ExitCounter*> balls;
            for (int i = 0; i < kCount; ++i) {
                const float x = 2.0f * static_cast<float>(i);
                auto* pad = GameObject::create("pad " + std::to_string(i));
                pad->transform().setPosition({x, 0, 0});
                pad->addComponent<engine::BoxCollider>()->setSize({1.5f, 1, 1.5f});
                pads.push_back(pad);
                auto* zone = GameObject::create("zone " + std::to_string(i));
                zone->transform().setPosition({x, 1, 0});
                auto* box = zone->addComponent<engine::BoxCollider>();
                box->setSize({1.5f, 1.5f, 1.5f});
                box->setIsTrigger(true);
                zones.push_back(zone);
                auto* ball = GameObject::create("ball " + std::to_string(i));
                ball->transform().setPosition({x, 1.0f, 0});
                ball->addComponent<engine::SphereCollider>()->setRadius(0.3f);
                ball->addComponent<engine::Rigidbody>();
                balls.push_back(ball->addComponent<ExitCounter>());
            }
            run(e, 60);
            // The first half of the order goes, pad and zone alike, all in one frame.
            std::vector<bool> gone(kCount, false);
            for (std::size_t k = 0; k < kCount / 2; ++k) {
                const int i = (*order)[k];
                gone[static_cast<std::size_t>(i)] = true;
                for (GameObject* o :
                     {pads[static_cast<std::size_t>(i)], zones[static_cast<std::size_t>(i)]}) {
                    if (destroy)
                        engine::destroy(o);
                    else
                        o->setActive(false);
                }
            }
            run(e, 60);
            for (int i = 0; i < kCount; ++i) {
                SCOPED_TRACE("pad " + std::to_string(i));
                const auto u = static_cast<std::size_t>(i);
                const float x = 2.0f * static_cast<float>(i);
                auto hit = Physics::raycast({x, 10, 0}, {0, -1, 0}, 50, ~0, engine::QueryTriggers::Ignore);
                const float y = balls[u]->transform().position().y;
                if (gone[u]) {
                    EXPECT_LT(y, -1.0f) << "its pad went: the ball fell";
                    EXPECT_EQ(balls[u]->exits, std::vector<std::string>{"zone " + std::to_string(i)});
                    if (hit) {
                        EXPECT_EQ(hit->collider->gameObject().name(), "ball " + std::to_string(i));
                    }
                } else {
                    EXPECT_NEAR(y, 0.8f, 0.05f) << "the ball still rests on its pad";
                    EXPECT_TRUE(balls[u]->exits.empty());
                    ASSERT_TRUE(hit.has_value());
                    EXPECT_EQ(hit->collider->gameObject().name(), "ball " + std::to_string(i));
                    auto below =
                        Physics::raycast({x, 0.6f, 0}, {0, -1, 0}, 50, ~0, engine::QueryTriggers::Ignore);
                    ASSERT_TRUE(below.has_value());
                    EXPECT_EQ(below->collider->gameObject().name(), "pad " + std::to_string(i));
                }
            }
        }
    }
}

} // namespace
