// Stepping a busy street: a couple of hundred loose bodies tumbling onto static ground and kerbs.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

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

} // namespace
