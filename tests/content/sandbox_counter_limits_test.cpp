// Counters a script can drive to the ends of the 32-bit range through the command language: the
// walker's steps and errands, the count of live walkers, and a weapon's magazine set from the console
// then fired and topped up. Each stops at the end it runs into instead of wrapping round.
#include "content/sandbox/SandboxWalker.h"
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/combat/WeaponGeneric.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

using content::SandboxWalker;
using engine::GameObject;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// The count of live walkers is static and outlives each test's engine, so it is set to zero both
// before and after a test. Otherwise a value left at the end of the range would leak into the next
// one.
class SandboxCounterLimits : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::setEcho(false);
        SandboxWalker::walkersAlive = 0;
    }
    void TearDown() override { SandboxWalker::walkersAlive = 0; }

    // Runs script lines as the console would; every line must be accepted and every expectation hold.
    void run(const std::vector<std::string>& lines) {
        // Collected and not printed, so that the output appears only in the message of a line that
        // fails. Each call to run() has a runner of its own; what carries over between calls lies
        // in the engine's objects.
        std::ostringstream out, err;
        engine::CommandRunner runner(out, err);
        int number = 1;
        for (const auto& line : lines)
            EXPECT_TRUE(runner.runLine(line, number++)) << line << "\n" << out.str() << err.str();
    }

    engine::Engine engine;
};

// The amounts are added one call at a time, in order, beginning from start.
struct StepsCase {
    const char* name;
    int start;
    std::vector<int> added;
    int want;
};

TEST_F(SandboxCounterLimits, AddedStepsStopAtTheEndsOfTheRange) {
    // Stopping happens at each call and not on the final sum. In the case back down from the top
    // the extra 1 is lost, so -5 leads to kMax - 5, where the true sum would be kMax - 4.
    const std::vector<StepsCase> cases = {
        {"past the top in one call", 10, {kMax}, kMax},
        {"past the top in two", 0, {kMax, kMax}, kMax},
        {"back down from the top", 0, {kMax, 1, -5}, kMax - 5},
        {"past the bottom", -10, {kMin}, kMin},
        {"past the bottom in two", 0, {kMin, kMin}, kMin},
        {"ordinary", 3, {4, -2}, 5},
    };
    // One walker serves all cases, as its steps are set afresh in each.
    auto* walker = GameObject::create("Walker")->addComponent<SandboxWalker>();
    engine.frame(0.02f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        walker->steps = c.start;
        std::vector<std::string> lines;
        for (int n : c.added)
            lines.push_back("call SandboxWalker.AddSteps " + std::to_string(n));
        // The result is read twice, here through the command language and below from the field
        // itself.
        lines.push_back("expect SandboxWalker.steps == " + std::to_string(c.want));
        run(lines);
        EXPECT_EQ(walker->steps, c.want);
    }
}

TEST_F(SandboxCounterLimits, TheCountOfLiveWalkersStopsAtTheEndsOfTheRange) {
    // Set before the second walker exists. Its waking would add one, and the check follows without
    // a frame, so the count is made as the component is added.
    run({"set SandboxWalker.walkersAlive " + std::to_string(kMax)});
    GameObject* second = GameObject::create("Second");
    second->addComponent<SandboxWalker>(); // one more walker wakes
    EXPECT_EQ(SandboxWalker::walkersAlive, kMax);

    run({"set SandboxWalker.walkersAlive " + std::to_string(kMin)});
    engine::destroy(*second);
    // The removal takes effect during this frame, and that is when the count would go below its
    // lowest value.
    engine.frame(0.02f);
    EXPECT_EQ(SandboxWalker::walkersAlive, kMin);
    run({"expect SandboxWalker.walkersAlive == " + std::to_string(kMin)});
}

TEST_F(SandboxCounterLimits, AStepAndAnErrandAtTheTopOfTheRangeStayThere) {
    auto* walker = GameObject::create("Walker")->addComponent<SandboxWalker>();
    walker->waypoints = {glm::vec3(0.0f), glm::vec3(0.01f, 0.0f, 0.0f)};
    // Both counters start at the top, so the next step and the finished errand would each wrap
    // round if they were simply added.
    walker->steps = kMax;
    walker->errands = kMax;
    walker->Errand(0.0f);
    for (int i = 0; i < 4; ++i)
        engine.frame(0.02f);
    EXPECT_EQ(walker->steps, kMax) << "the waypoints are a stride apart: every frame is a step";
    EXPECT_EQ(walker->errands, kMax);
    // Without this, an errand that never ended would also leave its counter unchanged and the
    // check above would prove nothing.
    EXPECT_EQ(walker->mood, SandboxWalker::Mood::Calm) << "the errand did finish";
}

struct ConsoleAmmoCase {
    const char* name;
    std::vector<std::string> script; // run on a weapon of 30-bullet magazines, at most 5 of them
    int wantHolders, wantCur;
};

TEST_F(SandboxCounterLimits, AMagazineSetFromTheConsoleStopsAtTheEndsOfTheRange) {
    const std::string ammo = "\"Gun\"/WeaponGeneric.ammo.";
    // In the first case the holders come to 2 + 71582788, as kMax / 30 drops the fraction, and the
    // magazine stays full. The second climbs from kMin by 5. The third adds kMax to -5, which fits
    // the range exactly as it is.
    const std::vector<ConsoleAmmoCase> cases = {
        {"topped up from the largest magazine",
         {"set " + ammo + "currentAmmoInHolder " + std::to_string(kMax),
          "set " + ammo + "currentHoldersNum 2", "call \"Gun\"/WeaponGeneric.AddAmmo 100"},
         2 + kMax / 30,
         kMax},
        {"topped up into the lowest magazine",
         {"set " + ammo + "currentAmmoInHolder " + std::to_string(kMin),
          "set " + ammo + "currentHoldersNum 1", "call \"Gun\"/WeaponGeneric.AddAmmo 5"},
         1,
         kMin + 5},
        {"topped up by the largest amount into the largest magazine",
         {"set " + ammo + "maxInHolder " + std::to_string(kMax), "set " + ammo + "currentAmmoInHolder -5",
          "set " + ammo + "currentHoldersNum 1",
          "call \"Gun\"/WeaponGeneric.AddAmmo " + std::to_string(kMax)},
         1,
         kMax - 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* gun = GameObject::create("Gun");
        auto* w = gun->addComponent<game::WeaponGeneric>();
        w->isFPS = false;
        // Limits for the cases in general; the third one overrides the magazine size from its
        // script.
        w->ammo.maxInHolder = 30;
        w->ammo.maxHolders = 5;
        engine.frame(0.02f);
        run(c.script);
        EXPECT_EQ(w->ammo.currentHoldersNum, c.wantHolders);
        EXPECT_EQ(w->ammo.currentAmmoInHolder, c.wantCur);
        // The scripts find the weapon by its name, so the old gun has to be gone, with a frame for
        // that to happen, before the next one called Gun is made.
        engine::destroy(*gun);
        engine.frame(0.02f);
    }
}

} // namespace
