// Stepping a busy street: a couple of hundred loose bodies tumbling onto static ground and kerbs. And the
// queries the street's people make every frame, which must not grow with the number of colliders around.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

void buildStreet(int bodies) {
    auto* ground = engine::GameObject::create("ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->setSize({200, 1, 200});
    for (int i = 0; i < 20; ++i) {
        auto* kerb = engine::GameObject::create("kerb");
        kerb->transform().setPosition(
            {static_cast<float>(i % 5) * 8 - 16, 0.25f, static_cast<float>(i / 5) * 8 - 12});
        kerb->addComponent<engine::BoxCollider>()->setSize({6, 0.5f, 1});
    }
    for (int i = 0; i < bodies; ++i) {
        auto* go = engine::GameObject::create("crate");
        go->transform().setPosition({static_cast<float>(i % 10) * 3 - 15,
                                     2.0f + static_cast<float>(i / 100) * 2,
                                     static_cast<float>((i / 10) % 10) * 3 - 15});
        if (i % 2)
            go->addComponent<engine::BoxCollider>();
        else
            go->addComponent<engine::SphereCollider>();
        go->addComponent<engine::Rigidbody>();
    }
}

void BM_StepTwoHundredBodies(benchmark::State& state) {
    engine::Engine e;
    buildStreet(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i)
        e.frame(0.02f);
    for (auto _ : state)
        e.frame(0.02f);
}
BENCHMARK(BM_StepTwoHundredBodies)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_RaycastAmongTwoHundredBodies(benchmark::State& state) {
    engine::Engine e;
    buildStreet(200);
    for (int i = 0; i < 10; ++i)
        e.frame(0.02f);
    float x = -15;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Physics::raycast({x, 10, 0}, {0, -1, 0}));
        x = x > 15 ? -15 : x + 0.37f;
    }
}
BENCHMARK(BM_RaycastAmongTwoHundredBodies)->Unit(benchmark::kMicrosecond);

// A block of static boxes, 1 m wide on a 4 m grid, the one at the origin among them.
void buildBlock(int colliders) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(colliders))));
    for (int i = 0; i < colliders; ++i) {
        auto* go = engine::GameObject::create("block");
        go->transform().setPosition(
            {static_cast<float>(i % side - side / 2) * 4, 0, static_cast<float>(i / side - side / 2) * 4});
        go->addComponent<engine::BoxCollider>();
    }
}

// Straight down onto the box at the origin, or down the gap beside it (a miss); both 10 m long, so
// Bullet's own cost is the same whatever the size of the block.
constexpr int kSettleFrames = 50;
constexpr glm::vec3 kHitOrigin{0, 5, 0};
constexpr glm::vec3 kMissOrigin{2, 5, 2};

void BM_RaycastStatic(benchmark::State& state) {
    engine::Engine e;
    buildBlock(static_cast<int>(state.range(0)));
    for (int i = 0; i < kSettleFrames; ++i)
        e.frame(0.02f);
    const glm::vec3 origin = state.range(1) ? kHitOrigin : kMissOrigin;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Physics::raycast(origin, {0, -1, 0}, 10));
    if (engine::Physics::raycast(origin, {0, -1, 0}, 10).has_value() != (state.range(1) != 0))
        state.SkipWithError("the ray does not do what its name says");
}
BENCHMARK(BM_RaycastStatic)
    ->ArgNames({"colliders", "hit"})
    ->ArgsProduct({{20, 1000, 4000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

void BM_SphereCastStatic(benchmark::State& state) {
    engine::Engine e;
    buildBlock(static_cast<int>(state.range(0)));
    for (int i = 0; i < kSettleFrames; ++i)
        e.frame(0.02f);
    const glm::vec3 origin = state.range(1) ? kHitOrigin : kMissOrigin;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Physics::sphereCast(origin, 0.3f, {0, -1, 0}, 10));
    if (engine::Physics::sphereCast(origin, 0.3f, {0, -1, 0}, 10).has_value() != (state.range(1) != 0))
        state.SkipWithError("the cast does not do what its name says");
}
BENCHMARK(BM_SphereCastStatic)
    ->ArgNames({"colliders", "hit"})
    ->ArgsProduct({{20, 1000, 4000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// A street person: a kinematic capsule that steps along its lane each frame and then looks for the
// ground under its feet, as walking characters do.
struct Walker final : engine::Behaviour {
    float phase = 0;
    int grounded = 0;
    void Update() override {
        phase += 0.02f;
        const glm::vec3 p = transform().position();
        transform().setPosition({p.x, 1.0f, std::sin(phase) * 10});
        grounded += engine::Physics::raycast(transform().position(), {0, -1, 0}, 1.5f).has_value();
    }
};

void BM_OneRayPerWalkerPerFrame(benchmark::State& state) {
    engine::Engine e;
    buildStreet(0);
    const int walkers = static_cast<int>(state.range(0));
    for (int i = 0; i < walkers; ++i) {
        auto* go = engine::GameObject::create("walker");
        go->transform().setPosition({static_cast<float>(i % 100) - 50, 1, static_cast<float>(i / 100)});
        go->addComponent<engine::CapsuleCollider>()->setRadius(0.3f);
        go->addComponent<engine::Rigidbody>()->setIsKinematic(true);
        go->addComponent<Walker>()->phase = static_cast<float>(i);
    }
    e.frame(0.02f);
    for (auto _ : state)
        e.frame(0.02f);
    state.counters["rays"] = benchmark::Counter(
        static_cast<double>(walkers) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneRayPerWalkerPerFrame)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
