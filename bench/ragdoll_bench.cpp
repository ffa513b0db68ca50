// Ten people dying at once in a street: their ragdolls falling onto the ground (the first second after
// death, the busy part) and lying still (asleep). Each iteration is one engine frame of one physics step.
#include "content/gallery/RagdollDummy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/Ragdoll.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Both benchmarks lay the ground, call dropTen for ten bodies without meshes whose ragdolls are
// already enabled, then time one engine frame per iteration. The falling one swaps in a new ten
// after each kFallFrames steps, while the other steps its ten untimed first and counts the
// sleeping parts at the end.
constexpr float kStep = 0.02f;
constexpr int kFallFrames = 50;

std::vector<engine::GameObject*> dropTen() {
    std::vector<engine::GameObject*> people;
    content::RagdollDummy::Options options;
    options.meshes = false;
    for (int i = 0; i < 10; ++i) {
        // Two rows of five: i = 7 lands at x = 0, z = 3, raised by 0.2 because 7 % 3 is 1.
        const float x = static_cast<float>(i % 5) * 2.5f - 5, z = static_cast<float>(i / 5) * 3.0f;
        auto* p = content::RagdollDummy::build("Person", {x, 0.2f * static_cast<float>(i % 3), z},
                                               static_cast<float>(i) * 37.0f, options);
        p->getComponent<packages::Ragdoll>()->enable({0.5f * static_cast<float>(i % 4) - 0.7f, 0, 1.5f});
        people.push_back(p);
    }
    return people;
}

void ground() {
    auto* g = engine::GameObject::create("Ground");
    // Centred half its thickness down, so the top face is at y = 0.
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<engine::BoxCollider>()->setSize({60, 1, 60});
}

void BM_TenRagdollsFalling(benchmark::State& state) {
    engine::Engine e;
    ground();
    auto people = dropTen();
    int frame = 0;
    for (auto _ : state) {
        e.frame(kStep);
        if (++frame == kFallFrames) {
            // Up again for the next fall, outside the timing.
            state.PauseTiming();
            for (auto* p : people)
                engine::destroy(p);
            // This frame falls between the destroy calls and the new ten, so the two sets are
            // never stepped together.
            e.frame(kStep);
            people = dropTen();
            frame = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TenRagdollsFalling)->Unit(benchmark::kMicrosecond);

void BM_TenRagdollsLyingStill(benchmark::State& state) {
    engine::Engine e;
    ground();
    auto people = dropTen();
    for (int i = 0; i < 400; ++i)
        e.frame(kStep);
    for (auto _ : state)
        e.frame(kStep);
    // A total below 10 * kPartCount means some parts were still awake when the timing ended.
    int asleep = 0;
    for (auto* p : people)
        for (int part = 0; part < packages::Ragdoll::kPartCount; ++part)
            asleep += p->getComponent<packages::Ragdoll>()
                          ->body(static_cast<packages::Ragdoll::Part>(part))
                          ->isSleeping();
    state.counters["asleep"] = asleep;
}
BENCHMARK(BM_TenRagdollsLyingStill)->Unit(benchmark::kMicrosecond);

} // namespace
