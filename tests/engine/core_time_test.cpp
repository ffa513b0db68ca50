// The clocks at their limits: a frame owing more game time than the simulation can run ends after the
// cap of fixed steps, says so once, and frames at ordinary scales keep every step they owe; the clocks
// stay finite whatever the time scale or frame time.
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Time;

class StepCounter : public engine::Behaviour {
public:
    int fixedUpdates = 0;
    void FixedUpdate() override { ++fixedUpdates; }
};
DT_REGISTER(StepCounter, engine::Behaviour) {}

class StepService : public engine::EngineService {
public:
    int fixedSteps = 0;
    void onFixedStep(float) override { ++fixedSteps; }
};

constexpr const char* kDroppedText = "fixed steps; the game time beyond them is dropped";

std::size_t linesContaining(std::string_view text, std::size_t from) {
    const auto& lines = engine::Debug::lines();
    std::size_t n = 0;
    for (std::size_t i = std::max(from, lines.first()); i < lines.size(); ++i)
        if (lines[i].text.find(text) != std::string::npos) ++n;
    return n;
}

class CoreTime : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::setEcho(false);
        mark = engine::Debug::lines().size();
        counter = GameObject::create("Counter")->addComponent<StepCounter>();
    }
    void TearDown() override { engine::Debug::setEcho(true); }

    Engine engine;
    StepService& service = engine.addService<StepService>();
    StepCounter* counter = nullptr;
    std::size_t mark = 0;
};

struct HugeCase {
    float timeScale;
    float frameTime;
};
void PrintTo(const HugeCase& c, std::ostream* os) {
    *os << "scale " << c.timeScale << ", frames of " << c.frameTime << " s";
}

class CoreTimeHugeScale : public CoreTime, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(CoreTimeHugeScale, EachFrameEndsAfterTheCapOfFixedSteps) {
    Time::setTimeScale(GetParam().timeScale);
    constexpr int kFrames = 3;
    for (int f = 1; f <= kFrames; ++f) {
        engine.frame(GetParam().frameTime);
        // The time owed beyond the cap is dropped, not carried: every frame runs the cap again, no more.
        EXPECT_EQ(counter->fixedUpdates, f * Time::kMaxFixedStepsPerFrame) << "frame " << f;
        EXPECT_EQ(service.fixedSteps, f * Time::kMaxFixedStepsPerFrame) << "frame " << f;
        EXPECT_TRUE(std::isfinite(Time::time())) << "frame " << f;
        EXPECT_TRUE(std::isfinite(Time::deltaTime())) << "frame " << f;
    }
    EXPECT_NEAR(Time::fixedTime(), kFrames * Time::kMaxFixedStepsPerFrame * Time::kFixedStep, 1e-4);
    EXPECT_EQ(Time::frameCount(), kFrames);
    EXPECT_EQ(linesContaining(kDroppedText, mark), 1u) << "warned the first time only";
}

INSTANTIATE_TEST_SUITE_P(Core, CoreTimeHugeScale,
                         ::testing::Values(HugeCase{1e8f, 1.0f / 60.0f}, HugeCase{1e8f, 1.0f / 3.0f},
                                           HugeCase{std::numeric_limits<float>::max(), 1.0f / 3.0f},
                                           HugeCase{100.0f, 1.0f / 60.0f}));

TEST_F(CoreTime, TheLongestFrameAtNormalSpeedDropsNothing) {
    // 0.019 s left over, then a frame capped at 1/3 s: 0.3523 s owed, 17 steps and 0.0123 s carried.
    engine.frame(0.019f);
    EXPECT_EQ(counter->fixedUpdates, 0);
    engine.frame(1.0f);
    EXPECT_EQ(counter->fixedUpdates, 17);
    engine.frame(0.01f); // the carried 0.0123 s and this 0.01 s make one more step
    EXPECT_EQ(counter->fixedUpdates, 18);
    EXPECT_EQ(linesContaining(kDroppedText, mark), 0u);
}

TEST_F(CoreTime, TheCapHoldsOnlyWhileTheTimeOwedExceedsIt) {
    Time::setTimeScale(100);
    engine.frame(1.0f / 60.0f); // 1.67 s owed: the cap
    EXPECT_EQ(counter->fixedUpdates, Time::kMaxFixedStepsPerFrame);
    Time::setTimeScale(1);
    for (int i = 0; i < 6; ++i)
        engine.frame(0.02f);
    EXPECT_EQ(counter->fixedUpdates, Time::kMaxFixedStepsPerFrame + 6)
        << "nothing of the dropped time returns";
    Time::setTimeScale(100);
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(counter->fixedUpdates, 2 * Time::kMaxFixedStepsPerFrame + 6);
    EXPECT_EQ(linesContaining(kDroppedText, mark), 1u);
}

TEST_F(CoreTime, ATimeScaleThatIsNotFiniteIsRefusedWithAWarning) {
    Time::setTimeScale(2);
    for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        const std::size_t before = engine::Debug::lines().size();
        Time::setTimeScale(bad);
        EXPECT_EQ(Time::timeScale(), 2.0f);
        EXPECT_EQ(linesContaining("Time.timeScale must be a finite number", before), 1u);
    }
    engine.frame(0.1f);
    EXPECT_NEAR(Time::time(), 0.2f, 1e-6);
    EXPECT_EQ(counter->fixedUpdates, 10);
}

TEST_F(CoreTime, AFrameTimeThatIsNotANumberCountsAsNone) {
    engine.frame(0.05f);
    engine.frame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.0f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::time(), 0.05f, 1e-6);
    engine.frame(0.05f);
    EXPECT_NEAR(Time::time(), 0.1f, 1e-6);
    EXPECT_EQ(counter->fixedUpdates, 5) << "the clocks go on from where they were";
}

TEST_F(CoreTime, TheGameClockReadsFinitePastTheRangeOfAFloat) {
    Time::setTimeScale(std::numeric_limits<float>::max());
    for (int i = 0; i < 4; ++i) // four thirds of the largest float: past what a float holds
        engine.frame(1.0f / 3.0f);
    EXPECT_EQ(Time::time(), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isfinite(Time::deltaTime()));
    EXPECT_GT(Time::deltaTime(), 1e37f);
}

} // namespace
