// The frame: the order of its eight steps, execution order across classes, the lifecycle hooks around
// creation, activation and enabling, and the clocks (fixed steps, time scale, the frame-time cap).
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderService.h"

#include "tests/engine/Journal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Time;
using journal_support::journal;
using journal_support::Lines;
using journal_support::note;
using journal_support::only;

// Records every hook under its object's name; a test can hang an action on Update.
class FrameProbe : public engine::Behaviour {
public:
    // Each action runs after its hook has written its line, so whatever the action causes appears
    // in the journal below that hook.
    std::function<void()> onUpdate, onFixedUpdate, onLateUpdate;
    int fixedUpdates = 0;

    void Awake() override { note(objectName() + " Awake"); }
    void OnEnable() override { note(objectName() + " OnEnable"); }
    void Start() override { note(objectName() + " Start"); }
    void FixedUpdate() override {
        ++fixedUpdates;
        note(objectName() + " FixedUpdate");
        if (onFixedUpdate) onFixedUpdate();
    }
    void Update() override {
        note(objectName() + " Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        note(objectName() + " LateUpdate");
        if (onLateUpdate) onLateUpdate();
    }
    void OnGUI() override { note(objectName() + " OnGUI"); }
    void OnDisable() override { note(objectName() + " OnDisable"); }
    void OnDestroy() override { note(objectName() + " OnDestroy"); }
    // Has no place in the frame by itself. It is registered as an operation so that `invoke` can
    // call it by name after a delay.
    void Ping() { note(objectName() + " Ping"); }
};

// The same probe in classes of their own, for execution order.
class FrameProbeEarly : public FrameProbe {};
class FrameProbeLate : public FrameProbe {};

// Sets no execution order, and the tests rely on this class running between the early one at -10
// and the late one at 5.
DT_REGISTER(FrameProbe, engine::Behaviour) {
    c.op("Ping", &FrameProbe::Ping);
}
DT_REGISTER(FrameProbeEarly, FrameProbe) {
    // Lower numbers run first, whatever order the objects were created in.
    c.executionOrder(-10);
}
DT_REGISTER(FrameProbeLate, FrameProbe) {
    c.executionOrder(5);
}

// Writes a line for each step a service takes part in, so that the order of services and
// components can be read from one journal.
class RecordingService : public engine::EngineService {
public:
    int fixedSteps = 0;
    void onInput() override { note("service Input"); }
    void onFixedStep(float dt) override {
        ++fixedSteps;
        // Compared exactly, since a service must be given the fixed step itself. Any other value
        // writes a different line, which makes the tests that compare the journal fail.
        note(dt == Time::kFixedStep ? "service FixedStep" : "service FixedStep(wrong dt)");
    }
    void onVisibility() override { note("service Visibility"); }
    void onRender() override { note("service Render"); }
    void onGUIBegin() override { note("service GUIBegin"); }
    void onGUIEnd() override { note("service GUIEnd"); }
};

// Runs at once up to its first wait, goes on after the next Update, then at the very end of that
// frame. Its owner is destroyed in that same frame, so the last line must never be written.
engine::Routine frameRoutine() {
    note("routine started");
    co_await engine::nextFrame();
    note("routine nextFrame");
    co_await engine::endOfFrame();
    note("routine endOfFrame");
    co_await engine::nextFrame();
    note("routine after its owner was destroyed");
}

// The object owns the probe, so the pointer returned is good only until that object is destroyed.
FrameProbe* makeProbe(const std::string& name, engine::Transform* parent = nullptr) {
    return GameObject::create(name, parent)->addComponent<FrameProbe>();
}

class CoreFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // All tests of this program write to one journal, so each starts by emptying it.
        journal().clear();
        engine::Debug::setEcho(false);
    }
    void TearDown() override { engine::Debug::setEcho(true); }
    Engine engine;
};

TEST_F(CoreFrame, OneFrameRunsItsEightStepsInOrder) {
    engine.addService<RecordingService>();
    FrameProbe* p = makeProbe("P");
    // One frame goes by first, so that Start is out of the way and the frame measured below holds
    // nothing but the regular steps.
    engine.frame(0.02f);
    EXPECT_EQ(only({"Start"}), Lines{"P Start"});
    journal().clear();

    p->startRoutine("Tick", frameRoutine());
    // The delay is shorter than the frame of 0.02 s, so the call falls due within it, after
    // Update.
    p->invoke("Ping", 0.01f);
    // Destruction is put off until the frame ends. The probe therefore still gets its delayed
    // call, LateUpdate and OnGUI, and the routine its last step, before OnDisable and OnDestroy.
    p->onUpdate = [p] { engine::destroy(p->gameObject()); };
    engine.frame(0.02f);

    const Lines expected{
        "routine started",    // at once, up to its first wait
        "service Input",      // 1
        "P FixedUpdate",      // 2
        "service FixedStep",  //
        "P Update",           // 3 (asks for its own destruction)
        "P Ping",             // 4
        "routine nextFrame",  //
        "P LateUpdate",       // 5
        "service Visibility", // 6
        "service Render",     // 7
        "service GUIBegin",   //
        "P OnGUI",            //
        "service GUIEnd",     //
        "routine endOfFrame", // 8
        "P OnDisable",        //
        "P OnDestroy",        //
    };
    EXPECT_EQ(journal(), expected);

    journal().clear();
    engine.frame(0.02f);
    // The probe and its routine are gone, while the services go through the same steps as before.
    EXPECT_EQ(journal(), (Lines{"service Input", "service FixedStep", "service Visibility", "service Render",
                                "service GUIBegin", "service GUIEnd"}));
}

TEST_F(CoreFrame, FixedStepsComeBeforeUpdateAndRepeatAsOwed) {
    engine.addService<RecordingService>();
    makeProbe("P");
    // 0.045 s holds two fixed steps of 0.02 s and leaves 0.005 s over. Each step runs the
    // components first and then the services, and Start comes before the first of them.
    engine.frame(0.045f);
    EXPECT_EQ(only({"Start", "FixedUpdate", "FixedStep", "Update"}),
              (Lines{"P Start", "P FixedUpdate", "service FixedStep", "P FixedUpdate", "service FixedStep",
                     "P Update"}));
}

TEST_F(CoreFrame, ExecutionOrderSortsClassesThenCreation) {
    // The classes are mixed on purpose, so that neither the order of creation nor the order of the
    // names could give the expected result by chance.
    GameObject::create("L1")->addComponent<FrameProbeLate>();
    GameObject::create("M1")->addComponent<FrameProbe>();
    GameObject::create("E1")->addComponent<FrameProbeEarly>();
    GameObject::create("L2")->addComponent<FrameProbeLate>();
    GameObject::create("E2")->addComponent<FrameProbeEarly>();
    GameObject::create("M2")->addComponent<FrameProbe>();
    // Awake belongs to creation, not to the frame.
    EXPECT_EQ(only({"Awake"}),
              (Lines{"L1 Awake", "M1 Awake", "E1 Awake", "L2 Awake", "E2 Awake", "M2 Awake"}));

    engine.frame(0.02f);
    engine.frame(0.02f);
    for (const char* hook : {"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"}) {
        Lines expected;
        // Start runs in the first of the two frames only. The other hooks run in both, each time
        // in the same order.
        const int frames = std::string_view(hook) == "Start" ? 1 : 2;
        for (int f = 0; f < frames; ++f)
            for (const char* name : {"E1", "E2", "M1", "M2", "L1", "L2"})
                expected.push_back(std::string(name) + " " + hook);
        EXPECT_EQ(only({hook}), expected) << hook;
    }
}

TEST_F(CoreFrame, ComponentAddedLaterJoinsItsClassPlaceInTheOrder) {
    GameObject::create("M1")->addComponent<FrameProbe>();
    GameObject::create("L1")->addComponent<FrameProbeLate>();
    engine.frame(0.01f);
    // Both are added after the order has been in use for a frame. E1 has to go ahead of
    // everything, and M2 between M1 and L1, not simply at the end.
    GameObject::create("E1")->addComponent<FrameProbeEarly>();
    GameObject::create("M2")->addComponent<FrameProbe>();
    journal().clear();
    engine.frame(0.01f);
    EXPECT_EQ(only({"Update"}), (Lines{"E1 Update", "M1 Update", "M2 Update", "L1 Update"}));
    EXPECT_EQ(only({"LateUpdate"}),
              (Lines{"E1 LateUpdate", "M1 LateUpdate", "M2 LateUpdate", "L1 LateUpdate"}));
}

TEST_F(CoreFrame, AwakeAndOnEnableAtCreationStartBeforeTheFirstUpdate) {
    FrameProbe* p = makeProbe("A");
    EXPECT_EQ(journal(), (Lines{"A Awake", "A OnEnable"}));
    // Waking and starting are separate: the probe is awake and enabled from creation on, but it
    // counts as started only after a frame has run.
    EXPECT_FALSE(p->started());
    engine.frame(0.01f); // too short for a fixed step
    EXPECT_EQ(only({"Start", "Update", "LateUpdate"}), (Lines{"A Start", "A Update", "A LateUpdate"}));
    engine.frame(0.01f);
    EXPECT_EQ(only({"Start"}).size(), 1u) << "Start runs once";
}

// An object made during Update wakes at once, but its first Start and Update are the next frame's:
// this frame's Update pass has already been laid out.
TEST_F(CoreFrame, ObjectCreatedDuringUpdateStartsAndUpdatesNextFrame) {
    FrameProbe* a = makeProbe("A");
    a->onUpdate = [a] {
        makeProbe("B");
        a->onUpdate = nullptr;
    };
    engine.frame(0.01f);
    // B wakes in the middle of A's Update, so its lines stand before A's LateUpdate. B gets no
    // LateUpdate of its own in this frame.
    const Lines frame1{"A Awake", "A OnEnable", "A Start",     "A Update",
                       "B Awake", "B OnEnable", "A LateUpdate"};
    EXPECT_EQ(only({"Awake", "OnEnable", "Start", "Update", "LateUpdate"}), frame1);

    journal().clear();
    engine.frame(0.01f); // this one owes a fixed step: B starts before its first FixedUpdate
    EXPECT_EQ(only({"Start", "FixedUpdate", "Update", "LateUpdate"}),
              (Lines{"B Start", "A FixedUpdate", "B FixedUpdate", "A Update", "B Update", "A LateUpdate",
                     "B LateUpdate"}));
}

// Where in the frame an object is made decides whether its Start and first Update are this frame's.
TEST_F(CoreFrame, StartOfObjectsCreatedInEachStep) {
    struct Case {
        const char* step;
        // A pointer to a member, so that one loop can hang the same action on a different hook for
        // each case.
        std::function<void()> FrameProbe::*hook;
        Lines frame1, frame2;
    };
    // A fixed step comes before Update is laid out, so an object made there still starts and
    // updates in the same frame. One made in Update or LateUpdate has to wait for the next.
    const std::vector<Case> cases{
        {"FixedUpdate", &FrameProbe::onFixedUpdate, {"B Start", "B Update"}, {"B Update"}},
        {"Update", &FrameProbe::onUpdate, {}, {"B Start", "B Update"}},
        {"LateUpdate", &FrameProbe::onLateUpdate, {}, {"B Start", "B Update"}},
    };
    for (auto& c : cases) {
        // Every case gets a fresh engine, so no probes or leftover fixed time from the case before
        // can affect it.
        Engine local;
        FrameProbe* a = makeProbe("A");
        bool made = false;
        a->*c.hook = [&made] {
            // The hook runs again in the second frame. The flag is set as it is read, so B is made
            // once and not once a frame.
            if (!std::exchange(made, true)) makeProbe("B");
        };
        journal().clear();
        // Long enough for exactly one fixed step, without which the FixedUpdate case would never
        // make its object.
        local.frame(0.02f);
        Lines seen;
        // A writes Start and Update lines as well, so the lines are picked by the first letter of
        // the object's name.
        for (auto& line : only({"Start", "Update"}))
            if (line[0] == 'B') seen.push_back(line);
        EXPECT_EQ(seen, c.frame1) << "made in " << c.step;
        journal().clear();
        local.frame(0.02f);
        seen.clear();
        for (auto& line : only({"Start", "Update"}))
            if (line[0] == 'B') seen.push_back(line);
        EXPECT_EQ(seen, c.frame2) << "made in " << c.step;
    }
}

TEST_F(CoreFrame, InactiveCreatedObjectWakesOnFirstActivation) {
    GameObject* go = GameObject::create("C");
    // This must come before the component is added. On an active object the probe would wake as
    // soon as it was added.
    go->setActive(false);
    go->addComponent<FrameProbe>();
    engine.frame(0.02f);
    EXPECT_TRUE(journal().empty());

    go->setActive(true);
    // Activation wakes and enables the probe at once, without waiting for a frame. Start still
    // waits for the next one.
    EXPECT_EQ(journal(), (Lines{"C Awake", "C OnEnable"}));
    engine.frame(0.01f);
    EXPECT_EQ(only({"Start", "Update"}), (Lines{"C Start", "C Update"}));

    journal().clear();
    go->setActive(false);
    go->setActive(true);
    EXPECT_EQ(journal(), (Lines{"C OnDisable", "C OnEnable"})) << "Awake once only";
}

TEST_F(CoreFrame, ChildUnderInactiveParentWakesWithTheParent) {
    GameObject* parent = GameObject::create("P");
    parent->setActive(false);
    // The child is active itself, but its parent is not, so the probe stays asleep until the
    // parent is activated.
    makeProbe("K", &parent->transform());
    EXPECT_TRUE(journal().empty());
    parent->setActive(true);
    EXPECT_EQ(journal(), (Lines{"K Awake", "K OnEnable"}));
}

TEST_F(CoreFrame, DisabledBehaviourStartsWhenFirstEnabled) {
    FrameProbe* p = makeProbe("D");
    p->setEnabled(false);
    // The probe was enabled when it was created, so it has woken already. Being disabled before
    // its first frame holds back Start and Update, not Awake.
    engine.frame(0.02f);
    EXPECT_EQ(journal(), (Lines{"D Awake", "D OnEnable", "D OnDisable"}));
    p->setEnabled(true);
    engine.frame(0.01f);
    // The journal was not cleared in between, so the first OnEnable is the one from creation and
    // the second comes from enabling the probe again.
    EXPECT_EQ(only({"OnEnable", "Start", "Update"}),
              (Lines{"D OnEnable", "D OnEnable", "D Start", "D Update"}));
}

TEST_F(CoreFrame, TogglesDeliverOnEnableAndOnDisableOnce) {
    FrameProbe* p = makeProbe("P");
    FrameProbe* k = makeProbe("K", &p->transform());
    GameObject& pgo = p->gameObject();
    GameObject& kgo = k->gameObject();
    struct Step {
        const char* what;
        std::function<void()> act;
        Lines expected;
    };
    // The steps build on one another, so their order matters. A hook is expected only when a
    // probe's combined state changes, that is, its own switch together with the objects above it.
    // Deactivating P in the third step brings no line for K, which was disabled already, and
    // enabling K below the inactive P shows up only when P is activated.
    const std::vector<Step> steps{
        {"disable K", [&] { k->setEnabled(false); }, {"K OnDisable"}},
        {"disable K again", [&] { k->setEnabled(false); }, {}},
        {"deactivate P", [&] { pgo.setActive(false); }, {"P OnDisable"}},
        {"enable K under inactive P", [&] { k->setEnabled(true); }, {}},
        {"activate P", [&] { pgo.setActive(true); }, {"P OnEnable", "K OnEnable"}},
        {"deactivate K", [&] { kgo.setActive(false); }, {"K OnDisable"}},
        {"deactivate P", [&] { pgo.setActive(false); }, {"P OnDisable"}},
        {"activate K under inactive P", [&] { kgo.setActive(true); }, {}},
        {"activate P", [&] { pgo.setActive(true); }, {"P OnEnable", "K OnEnable"}},
        {"move K to the root", [&] { k->transform().setParent(nullptr); }, {}},
        {"deactivate P", [&] { pgo.setActive(false); }, {"P OnDisable"}},
        {"move K under inactive P", [&] { k->transform().setParent(&p->transform()); }, {"K OnDisable"}},
    };
    journal().clear();
    for (auto& s : steps) {
        s.act();
        EXPECT_EQ(journal(), s.expected) << s.what;
        journal().clear();
    }
}

TEST_F(CoreFrame, HooksSkipDisabledBehavioursAndInactiveObjects) {
    FrameProbe* a = makeProbe("A");
    FrameProbe* b = makeProbe("B");
    makeProbe("C");
    // A full frame first gets Start done for all three probes, so what is missing afterwards is
    // due to disabling and deactivating alone.
    engine.frame(0.02f);
    a->setEnabled(false);
    b->gameObject().setActive(false);
    journal().clear();
    engine.frame(0.02f);
    EXPECT_EQ(only({"FixedUpdate", "Update", "LateUpdate", "OnGUI"}),
              (Lines{"C FixedUpdate", "C Update", "C LateUpdate", "C OnGUI"}));
}

// ---------------------------------------------------------------------------------------------------
// Which hooks a component is called for: those its class (or a base below Component) overrides.

class OnlyLate : public engine::Behaviour {
public:
    void LateUpdate() override { note(objectName() + " LateUpdate"); }
};
// Overrides nothing itself. A hook inherited from its base must still be found and called.
class OnlyLateHeir : public OnlyLate {};
class HiddenFixed : public engine::Behaviour {
    // Not visible from outside the class: it counts as overridden.
    void FixedUpdate() override { note(objectName() + " FixedUpdate"); }
};
// Overrides no hook, so its mask is 0 and it must never appear in the journal.
class Idle : public engine::Behaviour {};

// Both masks hold one bit for each hook, and `what` names the case when it fails.
struct HookCase {
    const char* what;
    std::uint8_t hooks;
    std::uint8_t expected;
};
// GoogleTest finds this by its name and argument type and uses it to describe the parameter, where
// it would otherwise print the raw bytes.
void PrintTo(const HookCase& c, std::ostream* os) {
    *os << c.what;
}
class CoreFrameHooks : public ::testing::TestWithParam<HookCase> {};

TEST_P(CoreFrameHooks, AreThoseTheClassOverrides) {
    // Converted to int because GoogleTest would treat an 8-bit value as a character when it prints
    // a failure.
    EXPECT_EQ(int(GetParam().hooks), int(GetParam().expected)) << GetParam().what;
}

using engine::Component;
INSTANTIATE_TEST_SUITE_P(
    Core, CoreFrameHooks,
    ::testing::Values(HookCase{"none", Component::frameHooksOf<Idle>(), 0},
                      HookCase{"one", Component::frameHooksOf<OnlyLate>(), Component::kLateUpdate},
                      HookCase{"inherited", Component::frameHooksOf<OnlyLateHeir>(), Component::kLateUpdate},
                      HookCase{"private", Component::frameHooksOf<HiddenFixed>(), Component::kFixedUpdate},
                      HookCase{"all four", Component::frameHooksOf<FrameProbeLate>(),
                               Component::kAllFrameHooks},
                      HookCase{"the transform", Component::frameHooksOf<engine::Transform>(), 0}));

TEST_F(CoreFrame, ComponentsAddedByClassNameGetTheHooksOfTheirClass) {
    const engine::ClassInfo* cls = engine::Registry::instance().find("FrameProbeLate");
    ASSERT_NE(cls, nullptr);
    GameObject* n = GameObject::create("N");
    // Here the class is known only at run time, through its registry entry. The hooks must come
    // out the same as for a probe added by its C++ type, or the component would miss its calls.
    Component* byName = n->addComponent(*cls);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(int(byName->frameHooks()), int(Component::kAllFrameHooks));
    EXPECT_EQ(int(makeProbe("P")->frameHooks()), int(Component::kAllFrameHooks));
}

TEST_F(CoreFrame, EachHookReachesOnlyItsOverridersInUpdateOrder) {
    GameObject::create("L")->addComponent<OnlyLateHeir>();
    GameObject::create("I")->addComponent<Idle>();
    GameObject::create("H")->addComponent<HiddenFixed>();
    GameObject::create("E")->addComponent<FrameProbeEarly>();
    makeProbe("M");
    engine.frame(0.02f);
    journal().clear();
    // The second frame is the one compared, since the first also contains the Start lines. It is
    // long enough to owe a fixed step.
    engine.frame(0.02f);
    // E's class runs first (execution order -10); the others in the order they were made.
    EXPECT_EQ(journal(), (Lines{"E FixedUpdate", "H FixedUpdate", "M FixedUpdate", "E Update", "M Update",
                                "E LateUpdate", "L LateUpdate", "M LateUpdate", "E OnGUI", "M OnGUI"}));
}

// ---------------------------------------------------------------------------------------------------
// Services run in the order declared in ServiceOrder.h, whatever order they come in.

class EarlyService : public engine::EngineService {
public:
    std::function<void()> onFirstInput;
    void onInput() override {
        note("early Input");
        // The member is emptied before the action runs, so the action happens once and the next
        // frame adds no further services.
        if (auto f = std::exchange(onFirstInput, nullptr)) f();
    }
};
class LateService : public engine::EngineService {
public:
    void onInput() override { note("late Input"); }
};
// Has no rank below, so it shows where a service without one goes: after those that have one, even
// the one at 999.
class UnlistedService : public engine::EngineService {
public:
    void onInput() override { note("unlisted Input"); }
};
class BetweenService : public engine::EngineService {
public:
    void onInput() override { note("between Input"); }
};
class FirstService : public engine::EngineService {
public:
    void onInput() override { note("first Input"); }
};

} // namespace

namespace engine {
// A specialisation has to stand in the template's own namespace and before the first use that
// would instantiate it. That is why the ranks come after the classes but before the tests that add
// these services.
template <> inline constexpr int kServiceRank<FirstService> = -5;
template <> inline constexpr int kServiceRank<EarlyService> = 1;
template <> inline constexpr int kServiceRank<BetweenService> = 45;
template <> inline constexpr int kServiceRank<LateService> = 999;
} // namespace engine

namespace {

TEST_F(CoreFrame, ServicesRunInTheDeclaredOrderWhateverOrderTheyWereAddedIn) {
    auto& unlisted = engine.addService<UnlistedService>();
    auto& late = engine.addService<LateService>();
    auto& physics = engine.ensureService<engine::PhysicsWorld>();
    auto& nav = engine.ensureService<engine::NavMesh>();
    auto& early = engine.addService<EarlyService>();
    auto& render = engine.ensureService<engine::RenderService>();
    // The expected order follows the ranks and not the calls above, which mix the test's services
    // with the engine's own.
    const std::vector<const engine::EngineService*> declared{&render,  &early, &nav,
                                                             &physics, &late,  &unlisted};
    EXPECT_EQ(engine.services(), declared);

    engine.frame(0.02f);
    // The physics, navigation and rendering services write nothing to the journal, so three lines
    // are expected from six services.
    EXPECT_EQ(only({"Input"}), (Lines{"early Input", "late Input", "unlisted Input"}));
}

TEST_F(CoreFrame, AServiceAddedDuringAPassRunsInItOnlyIfItComesAfterTheRunningOne) {
    engine.addService<LateService>();
    auto& early = engine.addService<EarlyService>();
    // Runs in the middle of the Input pass and changes the list being walked. The pass must
    // neither repeat the running service nor skip the late one because something was put in ahead
    // of them.
    early.onFirstInput = [this] {
        engine.addService<FirstService>();   // ahead of the running one: from the next pass on
        engine.addService<BetweenService>(); // behind it: already in this pass
    };
    engine.frame(0.02f);
    EXPECT_EQ(journal(), (Lines{"early Input", "between Input", "late Input"}));
    journal().clear();
    engine.frame(0.02f);
    EXPECT_EQ(journal(), (Lines{"first Input", "early Input", "between Input", "late Input"}));
}

// ---------------------------------------------------------------------------------------------------
// Clocks.

struct FixedCase {
    std::vector<float> frames;
    float timeScale;
    int steps;
};
void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.frames.size() << " frame(s) from " << c.frames.front() << " s at scale " << c.timeScale;
}

class CoreFixedSteps : public ::testing::TestWithParam<FixedCase> {};

TEST_P(CoreFixedSteps, AsManyAsTheScaledTimeOwes) {
    const FixedCase& fc = GetParam();
    Engine engine;
    // Counted by both a service and a component, because the two must always be given the same
    // number of steps.
    auto& service = engine.addService<RecordingService>();
    FrameProbe* p = GameObject::create("F")->addComponent<FrameProbe>();
    Time::setTimeScale(fc.timeScale);
    for (float dt : fc.frames)
        engine.frame(dt);
    EXPECT_EQ(p->fixedUpdates, fc.steps);
    EXPECT_EQ(service.fixedSteps, fc.steps);
    // This fixture has no SetUp that empties the shared journal, so the test clears up after
    // itself.
    journal().clear();
}

// Time left over is kept: 0.03 s gives one step and leaves 0.01 s, so the second 0.03 s gives two,
// three in all. The scale applies before steps are counted, so 0.2 s at half speed owes five.
// Exact multiples such as 0.06 s must not lose a step to rounding. A frame of 1 s counts as 1/3 s,
// which holds 16 steps.
INSTANTIATE_TEST_SUITE_P(Core, CoreFixedSteps,
                         ::testing::Values(FixedCase{{0.01f}, 1, 0}, FixedCase{{0.02f}, 1, 1},
                                           FixedCase{{0.019f}, 1, 0}, FixedCase{{0.05f}, 1, 2},
                                           FixedCase{{0.06f}, 1, 3}, FixedCase{{0.1f}, 1, 5},
                                           FixedCase{{0.03f, 0.03f}, 1, 3}, FixedCase{{0.01f, 0.01f}, 1, 1},
                                           FixedCase{std::vector<float>(60, 1.0f / 60.0f), 1, 50},
                                           FixedCase{{0.2f}, 0.5f, 5}, FixedCase{{0.1f}, 2, 10},
                                           FixedCase{{1.0f}, 1, 16}, // a frame counts for 1/3 s at most
                                           FixedCase{{0.1f, 0.1f}, 0, 0}));

TEST_F(CoreFrame, FrozenTimeStopsFixedStepsAndTheGameClockButNotFrames) {
    FrameProbe* p = makeProbe("P");
    struct Seen {
        float time, deltaTime, unscaledDeltaTime;
        long frame;
    };
    std::vector<Seen> seen;
    // The clocks are read inside Update, where game code would read them, and one entry is stored
    // for each frame.
    p->onUpdate = [&] {
        seen.push_back({Time::time(), Time::deltaTime(), Time::unscaledDeltaTime(), Time::frameCount()});
    };
    engine.frame(0.1f);
    Time::setTimeScale(0);
    engine.frame(0.1f);
    engine.frame(0.05f);
    // Three frames of 0.1, 0.1 and 0.05 s have gone by, so this clock stands at 0.25 s, although
    // game time stopped at 0.1 s.
    const float unscaledBefore = Time::unscaledTime();
    Time::setTimeScale(1);
    engine.frame(0.1f);

    ASSERT_EQ(seen.size(), 4u) << "Update runs while frozen";
    // Five steps come from the first frame and five from the last. The two frozen frames add none,
    // and their time is not made up later.
    EXPECT_EQ(p->fixedUpdates, 10);
    const float t1 = seen[0].time;
    EXPECT_NEAR(t1, 0.1f, 1e-6);
    for (int i : {1, 2}) {
        // Compared exactly and not within a tolerance: while frozen, the game clock must not move
        // at all.
        EXPECT_EQ(seen[i].time, t1) << i;
        EXPECT_EQ(seen[i].deltaTime, 0.0f) << i;
    }
    EXPECT_NEAR(seen[1].unscaledDeltaTime, 0.1f, 1e-6);
    EXPECT_NEAR(seen[2].unscaledDeltaTime, 0.05f, 1e-6);
    EXPECT_NEAR(unscaledBefore, 0.25f, 1e-5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seen[i].frame, i + 1);
    EXPECT_NEAR(seen[3].time, 0.2f, 1e-5);
    EXPECT_NEAR(seen[3].deltaTime, 0.1f, 1e-6);
}

TEST_F(CoreFrame, FrameTimeIsCappedAtAThirdOfASecond) {
    engine.frame(1.0f);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(Time::time(), 1.0f / 3.0f, 1e-6);
    // The cap is applied before the scale. Two seconds become 1/3 s and then 1/6 s, which brings
    // the clock to 1/2 s. Scaling first would give 1 s, capped to 1/3 s.
    Time::setTimeScale(0.5f);
    engine.frame(2.0f);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 6.0f, 1e-6);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-6);
}

TEST_F(CoreFrame, FixedUpdateReadsTheFixedClock) {
    struct Fixed : FrameProbe {
        std::vector<std::pair<float, float>> seen;
        // Replaces the probe's version without calling it, so this class neither counts its steps
        // nor writes them to the journal.
        void FixedUpdate() override { seen.push_back({Time::time(), Time::deltaTime()}); }
    };
    auto* f = GameObject::create("F")->addComponent<Fixed>();
    Time::setTimeScale(2);
    engine.frame(0.03f); // 0.06 s of game time: three steps
    ASSERT_EQ(f->seen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // During fixed steps the clock moves in steps of its own, reading 0.02, 0.04 and 0.06 s,
        // although all three run within one frame.
        EXPECT_NEAR(f->seen[i].first, 0.02f * (i + 1), 1e-5) << i;
        // The time scale of 2 changes how many steps are owed, not how long each one is.
        EXPECT_EQ(f->seen[i].second, Time::kFixedStep) << i;
    }
    EXPECT_NEAR(Time::deltaTime(), 0.06f, 1e-6) << "outside the fixed step, the frame's own delta";
}

} // namespace
