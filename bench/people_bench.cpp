// What people cost to animate each frame: N street people (walking, running, standing, fighting, some
// aiming over their gait) posed from their animators, the bones' transforms written. Counts the heap
// allocations a frame of it makes, which should be none.
#include "bench/AllocCounter.h"
#include "content/people/PersonBody.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "packages/character/HumanoidPose.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace content::people;
constexpr float kDt = 1.0f / 60.0f;

struct Crowd {
    engine::Engine engine;
    std::vector<engine::Animator*> animators;
    std::vector<packages::HumanoidPose*> poses;

    explicit Crowd(int n) {
        for (int i = 0; i < n; ++i) {
            engine::GameObject* p =
                PersonBody::spawn(PersonLook::make(PersonKind::Citizen, static_cast<std::uint32_t>(i)),
                                  PersonBody::Controller::Street,
                                  {static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)});
            auto* a = p->getComponent<engine::Animator>();
            // A street's mix: most on foot at every pace, some squaring up, a few aiming as they stand.
            a->setFloat("Forward", static_cast<float>(i % 5) * 0.25f);
            if (i % 7 == 3) a->setInteger("Action", 1);
            if (i % 9 == 4) a->setBool("Idle", true);
            animators.push_back(a);
            poses.push_back(p->getComponent<packages::HumanoidPose>());
        }
        for (int f = 0; f < 10; ++f)
            engine.frame(kDt);
    }
};

// The pose player alone: sampling, blending and writing the bones, as its LateUpdate does.
void PeoplePose(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    packages::HumanoidBonePose pose;
    const std::uint64_t before = bench::AllocCounter::count();
    for (auto _ : state)
        for (packages::HumanoidPose* p : crowd.poses) {
            p->evaluate(kDt, pose);
            p->apply(pose);
        }
    state.counters["allocs/iter"] =
        static_cast<double>(bench::AllocCounter::count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(PeoplePose)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The state machines stepped too, as a frame runs them before the poses.
void PeopleAnimatorAndPose(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    packages::HumanoidBonePose pose;
    const std::uint64_t before = bench::AllocCounter::count();
    for (auto _ : state)
        for (std::size_t i = 0; i < crowd.poses.size(); ++i) {
            crowd.animators[i]->step(kDt);
            crowd.poses[i]->evaluate(kDt, pose);
            crowd.poses[i]->apply(pose);
        }
    state.counters["allocs/iter"] =
        static_cast<double>(bench::AllocCounter::count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(PeopleAnimatorAndPose)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
