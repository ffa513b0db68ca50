// Routines (started and stopped by name, waiting on game time, frames and the end of the frame, ended
// with their owner) and scheduled calls (game time, frozen time, deactivation, destruction).
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

#include "tests/engine/Journal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Time;
using journal_support::journal;
using journal_support::Lines;
using journal_support::note;
using journal_support::only;

// The suffix shows in which frame a note was written. Code that runs in a test body before the
// first engine.frame() gets " @0", and the first frame gives " @1", so the expected journals check
// timing as well as order.
std::string frameTag() {
    return " @" + std::to_string(Time::frameCount());
}

class RoutineProbe : public engine::Behaviour {
public:
    // Lets a test run code inside Update without declaring a new class. It is empty by default,
    // and Update tests it first because calling an empty std::function throws.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void Ping() { note(objectName() + " Ping" + frameTag()); }
    void Pong() { note(objectName() + " Pong" + frameTag()); }
};
// Scheduled calls find their method through these strings: invoke("Ping") reaches Ping() by the
// entry "Ping". A name without an entry ends in the error that the last test looks for.
DT_REGISTER(RoutineProbe, engine::Behaviour) {
    c.op("Ping", &RoutineProbe::Ping).op("Pong", &RoutineProbe::Pong);
}

// Its Ping cancels every call scheduled on the victim.
class CancellingProbe : public RoutineProbe {
public:
    // Not owned. It must be set before the first Ping runs, because Ping uses it without a null
    // check.
    RoutineProbe* victim = nullptr;
    void Ping() {
        note(objectName() + " cancels" + frameTag());
        victim->cancelInvoke();
    }
};
// Ping is not virtual, so an entry made from &RoutineProbe::Ping would run the base method even on
// this class. Registering the name again with the derived method is what makes a scheduled "Ping"
// cancel the victim's calls.
DT_REGISTER(CancellingProbe, RoutineProbe) {
    c.op("Ping", &CancellingProbe::Ping);
}

// Notes `label @frame` every frame, forever.
engine::Routine ticker(std::string label) {
    for (;;) {
        // The note comes before the wait, so starting a ticker writes one note at once, in the
        // frame of the start. The loop has no exit of its own: a ticker ends when it is stopped or
        // its owner ends it.
        note(label + frameTag());
        co_await engine::nextFrame();
    }
}

// The label is taken by value because a coroutine keeps its parameters across waits. A reference
// would be left pointing at the temporary string built for the call, which is gone by the time the
// wait ends.
engine::Routine sleeper(std::string label, float seconds) {
    co_await engine::wait(seconds);
    note(label + " woke" + frameTag());
}

class CoreRoutine : public ::testing::Test {
protected:
    // The journal is shared by the tests, so notes left by an earlier one must go before anything
    // is expected of it. The engine member is already built when SetUp runs, so objects can be
    // created here. The object's name "R" turns up in notes and error messages.
    void SetUp() override {
        journal().clear();
        engine::Debug::setEcho(false);
        probe = GameObject::create("R")->addComponent<RoutineProbe>();
    }
    void TearDown() override { engine::Debug::setEcho(true); }
    // Runs n whole frames. With the default step and a time scale of 1, frame k brings game time
    // to k * 0.1 s, which is how the due frames in these tests are worked out: 0.25 s falls in
    // frame 3.
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
    Engine engine;
    // A plain pointer that does not follow the component's lifetime. Tests that may destroy the
    // component and then ask about it hold an engine::Ref instead.
    RoutineProbe* probe = nullptr;
};

TEST_F(CoreRoutine, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
    probe->startRoutine("T", ticker("t"));
    // Checked before any frame has run: startRoutine itself carries the body to its first
    // co_await.
    EXPECT_EQ(journal(), Lines{"t @0"});
    frames(2);
    EXPECT_EQ(journal(), (Lines{"t @0", "t @1", "t @2"}));
}

TEST_F(CoreRoutine, NextFrameFromUpdateResumesInTheFollowingFrame) {
    probe->onUpdate = [this] {
        probe->startRoutine("T", ticker("t"));
        // Clears the callback so that one ticker is started, not one per frame. It comes last
        // because the assignment destroys the lambda that is running, together with its captured
        // pointer.
        probe->onUpdate = nullptr;
    };
    frames(3);
    // A single "t @1" shows that a wait begun during frame 1's Update is not satisfied later in
    // that same frame.
    EXPECT_EQ(journal(), (Lines{"t @1", "t @2", "t @3"}));
}

TEST_F(CoreRoutine, StopByNameStopsEveryRoutineOfThatNameOnly) {
    probe->startRoutine("A", ticker("a1"));
    probe->startRoutine("A", ticker("a2"));
    probe->startRoutine("B", ticker("b"));
    auto* other = GameObject::create("Other")->addComponent<RoutineProbe>();
    // Same routine name on another component: names are matched per component, so stopping "A" on
    // probe must leave this one running.
    other->startRoutine("A", ticker("otherA"));
    frames(1);
    EXPECT_TRUE(probe->isRoutineRunning("A"));
    probe->stopRoutines("A");
    EXPECT_FALSE(probe->isRoutineRunning("A"));
    EXPECT_TRUE(probe->isRoutineRunning("B"));
    // Drops the notes of frames 0 and 1, so the list below holds just what ran after the stop.
    // Within a frame the survivors resume in the order they were started.
    journal().clear();
    frames(2);
    EXPECT_EQ(journal(), (Lines{"b @2", "otherA @2", "b @3", "otherA @3"}));
}

engine::Routine selfStopper(engine::Component* owner) {
    note("before stop");
    // Runs while startRoutine is still carrying the body to its first wait, so the stop arrives
    // before that call has returned. The body is not cut off here; it goes on to the co_await and
    // is not resumed from there.
    owner->stopRoutines("S");
    co_await engine::nextFrame();
    note("after stop");
}

TEST_F(CoreRoutine, RoutineStoppingItselfEndsAtItsNextWait) {
    probe->startRoutine("S", selfStopper(probe));
    frames(2);
    EXPECT_EQ(journal(), Lines{"before stop"});
    EXPECT_FALSE(probe->isRoutineRunning("S"));
}

// Waits, then ends by stopping every routine of its own name, itself included.
engine::Routine stopsItsNameWhenDone(engine::Component* owner, std::string name, std::string label,
                                     float seconds) {
    note(label + " begins" + frameTag());
    co_await engine::wait(seconds);
    note(label + " done" + frameTag());
    owner->stopRoutines(name);
    // Stopping its own name does not end the body by itself; this wait is where it ends. The note
    // after it would appear in the journal if the stop had missed the routine that asked for it.
    co_await engine::nextFrame();
    note(label + " ran past its own stop");
}

// "first" starts at 0 s and is due at 0.3 s, in frame 3. "second" and "other" start after frame 1,
// at 0.1 s, and are due at 0.4 s, in frame 4. "first" stops the name "Begin" in frame 3, so
// "second" is never done, while "other", with the same timing under another name, is done in frame
// 4. That shows "second" was cut off and not merely late.
TEST_F(CoreRoutine, FirstRoutineEndingCutsOffASecondOfTheSameName) {
    probe->startRoutine("Begin", stopsItsNameWhenDone(probe, "Begin", "first", 0.3f));
    frames(1);
    probe->startRoutine("Begin", stopsItsNameWhenDone(probe, "Begin", "second", 0.3f));
    probe->startRoutine("Other", stopsItsNameWhenDone(probe, "Other", "other", 0.3f));
    frames(6);
    EXPECT_EQ(journal(), (Lines{"first begins @0", "second begins @1", "other begins @1", "first done @3",
                                "other done @4"}));
    EXPECT_FALSE(probe->isRoutineRunning("Begin"));
    EXPECT_FALSE(probe->isRoutineRunning("Other"));
}

TEST_F(CoreRoutine, StoppingANameThatIsNotRunningChangesNothing) {
    probe->startRoutine("T", ticker("t"));
    probe->stopRoutines("Nothing");
    frames(1);
    EXPECT_EQ(journal(), (Lines{"t @0", "t @1"}));
}

engine::Routine untilFlag(const bool* flag) {
    // The lambda copies the pointer, not the value, so each check sees the current state of the
    // flag. The bool must outlive the wait.
    co_await engine::waitUntil([flag] { return *flag; });
    note("flag seen" + frameTag());
}

engine::Routine realtimeSleeper(float seconds) {
    co_await engine::waitRealtime(seconds);
    note("real time passed" + frameTag());
}

TEST_F(CoreRoutine, WaitUntilChecksOnLaterFrames) {
    // Already true at the start, yet the condition is first checked in frame 1. In the second half
    // the routine starts after frame 1, finds false in frames 2 to 4, and sees the flag in frame
    // 5.
    bool flag = true;
    probe->startRoutine("U", untilFlag(&flag));
    EXPECT_TRUE(journal().empty()) << "not checked at once";
    frames(1);
    EXPECT_EQ(journal(), Lines{"flag seen @1"});
    journal().clear();
    flag = false;
    probe->startRoutine("U", untilFlag(&flag));
    frames(3);
    EXPECT_TRUE(journal().empty());
    flag = true;
    frames(1);
    EXPECT_EQ(journal(), Lines{"flag seen @5"});
}

TEST_F(CoreRoutine, RealtimeWaitsRunOnWhileFrozen) {
    Time::setTimeScale(0);
    probe->startRoutine("R", realtimeSleeper(0.25f));
    probe->startRoutine("W", sleeper("game", 0.25f));
    frames(5);
    // Real time here is the step handed to engine.frame(), not the wall clock: three steps of 0.1
    // s pass 0.25 s in frame 3 although the time scale is 0. The game time wait of the same length
    // makes no progress, so it leaves no note.
    EXPECT_EQ(journal(), Lines{"real time passed @3"});
}

struct WaitCase {
    float seconds;
    float dt;
    // The first frame by whose time the wait has run out, counted from a start before frame 1.
    long wakeFrame;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// WaitCase. It makes a failing case readable.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << "wait " << c.seconds << " s in frames of " << c.dt;
}
class CoreRoutineWait : public CoreRoutine, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(CoreRoutineWait, WaitsInGameTime) {
    const WaitCase& w = GetParam();
    probe->startRoutine("W", sleeper("s", w.seconds));
    // Stops at the first note. The limit of 20 frames is well above the largest expected frame, 4,
    // and turns a routine that never wakes into a failed comparison instead of an endless loop.
    for (int i = 0; i < 20 && journal().empty(); ++i)
        engine.frame(w.dt);
    EXPECT_EQ(journal(), Lines{"s woke @" + std::to_string(w.wakeFrame)});
}

// 0.25 s in steps of 0.1 s is passed at 0.3 s, in frame 3. Waits that fill whole frames, such as
// 0.3 s in steps of 0.1 s, must wake on the frame that reaches them and not slip to the next
// through rounding. A wait of 0 s still takes one frame.
INSTANTIATE_TEST_SUITE_P(Core, CoreRoutineWait,
                         ::testing::Values(WaitCase{0.25f, 0.1f, 3}, WaitCase{0.3f, 0.1f, 3},
                                           WaitCase{0.1f, 0.1f, 1}, WaitCase{0.0f, 0.1f, 1},
                                           WaitCase{1.0f, 0.25f, 4}, WaitCase{0.05f, 1.0f / 60.0f, 3}));

TEST_F(CoreRoutine, FrozenTimeHoldsWaitsButNotFrames) {
    probe->startRoutine("W", sleeper("s", 0.25f));
    probe->startRoutine("T", ticker("t"));
    frames(2);
    Time::setTimeScale(0);
    journal().clear();
    frames(5);
    EXPECT_EQ(journal(), (Lines{"t @3", "t @4", "t @5", "t @6", "t @7"}));
    Time::setTimeScale(1);
    journal().clear();
    frames(1);
    // Frames 1 and 2 used up 0.2 s of the 0.25 s wait, and the frozen frames 3 to 7 added nothing.
    // Frame 8 brings game time to 0.3 s, so the sleeper wakes there, ahead of the ticker that was
    // started after it.
    EXPECT_EQ(journal(), (Lines{"s woke @8", "t @8"}));
}

engine::Routine endOfFrameWaiter() {
    co_await engine::endOfFrame();
    note("end of frame" + frameTag());
    // Reached while the end of a frame is being handled, so it must hold until the end of the next
    // frame. Resuming at once would write the second note in the same frame.
    co_await engine::endOfFrame();
    note("end of frame" + frameTag());
}

TEST_F(CoreRoutine, EndOfFrameResumesAfterLateUpdateOfThisFrame) {
    struct Late : RoutineProbe {
        void LateUpdate() override { note("LateUpdate" + frameTag()); }
    };
    auto* late = GameObject::create("L")->addComponent<Late>();
    // Starting from Update puts the first wait in the middle of frame 1, before LateUpdate, so the
    // journal can show that the routine resumes later in that same frame.
    late->onUpdate = [late] {
        late->startRoutine("E", endOfFrameWaiter());
        late->onUpdate = nullptr;
    };
    frames(2);
    EXPECT_EQ(journal(), (Lines{"LateUpdate @1", "end of frame @1", "LateUpdate @2", "end of frame @2"}));
}

// What happens to a running ticker: notes in the frame right after the action, notes in the two frames
// after that (with the object reactivated where it was deactivated).
struct EndCase {
    const char* what;
    std::function<void(RoutineProbe& owner, RoutineProbe& sibling, GameObject& parent)> act;
    std::size_t notesNextFrame;
    // At most 2, one note for each of the two frames counted. A value above 0 also means that the
    // routine must still be reported as running.
    std::size_t notesLater;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.what;
}
class CoreRoutineEnd : public CoreRoutine, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CoreRoutineEnd, EndsWithItsOwner) {
    const EndCase& e = GetParam();
    GameObject* parent = GameObject::create("Parent");
    probe->transform().setParent(&parent->transform());
    auto* sibling = probe->gameObject().addComponent<RoutineProbe>();
    probe->startRoutine("T", ticker("owner"));
    // Both components sit on one object and use the same routine name, so the sibling case shows
    // that destroying one component leaves the other's routine alone.
    sibling->startRoutine("T", ticker("sibling"));
    frames(1);
    journal().clear();

    // Taken before the action, because the action may destroy the component or its parent. The
    // checks below test these references before touching the objects.
    const engine::Ref<RoutineProbe> owner(probe);
    const engine::Ref<GameObject> parentRef(parent);
    e.act(*probe, *sibling, *parent);
    frames(1);
    auto count = [](const char* label) {
        // rfind with position 0 can match only at the start of the note, which makes it a prefix
        // test: "owner" counts "owner @2" but not "sibling @2".
        return std::count_if(journal().begin(), journal().end(),
                             [&](const std::string& l) { return l.rfind(label, 0) == 0; });
    };
    EXPECT_EQ(static_cast<std::size_t>(count("owner")), e.notesNextFrame) << e.what;
    journal().clear();
    // The cases switch off either the parent or the object itself, so both are looked at.
    // Reactivating them gives ended routines a chance to come back, which the later count must
    // show they do not.
    if (parentRef && !parentRef->activeSelf()) parentRef->setActive(true);
    if (owner && !owner->gameObject().activeSelf()) owner->gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(static_cast<std::size_t>(count("owner")), e.notesLater) << e.what;
    if (owner) {
        EXPECT_EQ(owner->isRoutineRunning("T"), e.notesLater > 0) << e.what;
    }
}

// The action falls between frames 1 and 2. For a destroyed owner the ticker still notes "owner @2"
// before the end of that frame removes it, giving 1 and then 0. A deactivated owner has no note in
// frame 2, giving 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    Core, CoreRoutineEnd,
    ::testing::Values(
        // Destruction waits for the end of the frame, so the routine still runs in that frame.
        EndCase{"destroy the component",
                [](RoutineProbe& o, RoutineProbe&, GameObject&) { engine::destroy(o); }, 1, 0},
        EndCase{"destroy the object",
                [](RoutineProbe& o, RoutineProbe&, GameObject&) { engine::destroy(o.gameObject()); }, 1, 0},
        EndCase{"destroy the parent", [](RoutineProbe&, RoutineProbe&, GameObject& p) { engine::destroy(p); },
                1, 0},
        EndCase{"destroy the sibling",
                [](RoutineProbe&, RoutineProbe& s, GameObject&) { engine::destroy(s); }, 1, 2},
        // Deactivation ends them at once; reactivation does not bring them back.
        EndCase{"deactivate the object",
                [](RoutineProbe& o, RoutineProbe&, GameObject&) { o.gameObject().setActive(false); }, 0, 0},
        EndCase{"deactivate the parent",
                [](RoutineProbe&, RoutineProbe&, GameObject& p) { p.setActive(false); }, 0, 0},
        EndCase{"stop all routines", [](RoutineProbe& o, RoutineProbe&, GameObject&) { o.stopAllRoutines(); },
                0, 0},
        // A disabled behaviour keeps its routines.
        EndCase{"disable the behaviour",
                [](RoutineProbe& o, RoutineProbe&, GameObject&) { o.setEnabled(false); }, 1, 2}));

TEST_F(CoreRoutine, SiblingRoutinesOutliveTheDestroyedComponent) {
    auto* sibling = probe->gameObject().addComponent<RoutineProbe>();
    probe->startRoutine("T", ticker("owner"));
    sibling->startRoutine("T", ticker("sibling"));
    engine::destroy(probe);
    // Removes the two notes written at the start, in frame 0. The destroyed owner still gets its
    // note in frame 1, as it is removed when that frame ends.
    journal().clear();
    frames(2);
    EXPECT_EQ(journal(), (Lines{"owner @1", "sibling @1", "sibling @2"}));
}

TEST_F(CoreRoutine, CannotStartOnAnInactiveObject) {
    probe->gameObject().setActive(false);
    // Remembers how long the log is now, so that the search below cannot be satisfied by a message
    // written earlier.
    const auto from = engine::Debug::lines().size();
    probe->startRoutine("T", ticker("t"));
    // Not even the part before the first wait has run, unlike a start on an active object, which
    // would have noted "t @0".
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(probe->isRoutineRunning("T"));
    EXPECT_TRUE(engine::Debug::contains("couldn't be started because the game object 'R' is inactive", from));
}

// ---------------------------------------------------------------------------------------------------
// Scheduled calls.

TEST_F(CoreRoutine, InvokeCallsTheRegisteredOperationInGameTime) {
    probe->invoke("Ping", 0.25f);
    probe->invoke("Pong", 0.05f);
    EXPECT_TRUE(probe->isInvoking("Ping"));
    frames(4);
    EXPECT_EQ(journal(), (Lines{"R Pong @1", "R Ping @3"}));
    EXPECT_FALSE(probe->isInvoking("Ping"));
}

TEST_F(CoreRoutine, InvokesDueInTheSameFrameRunInDueOrder) {
    // Scheduled second but due first, at 0.02 s against 0.08 s. Both fall within frame 1, so the
    // order of the notes comes from the due times and not from the order of scheduling.
    probe->invoke("Ping", 0.08f);
    probe->invoke("Pong", 0.02f);
    frames(1);
    EXPECT_EQ(journal(), (Lines{"R Pong @1", "R Ping @1"}));
}

TEST_F(CoreRoutine, InvokeDoesNotFireWhileTimeIsFrozen) {
    probe->invoke("Ping", 0.15f);
    frames(1);
    Time::setTimeScale(0);
    frames(10);
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(probe->isInvoking("Ping"));
    Time::setTimeScale(1);
    frames(1);
    // 0.1 s had passed when time froze, and frames 2 to 11 added nothing. Frame 12 brings game
    // time to 0.2 s, past the 0.15 s that were asked for.
    EXPECT_EQ(journal(), Lines{"R Ping @12"});
}

TEST_F(CoreRoutine, InvokeSurvivesDeactivation) {
    probe->invoke("Ping", 0.15f);
    // Unlike routines, which deactivation ends, a scheduled call stays due and runs in frame 2
    // although its object is still inactive.
    probe->gameObject().setActive(false);
    frames(2);
    EXPECT_EQ(journal(), Lines{"R Ping @2"});
}

TEST_F(CoreRoutine, CancelInvokeByNameLeavesOthers) {
    probe->invoke("Ping", 0.1f);
    probe->invoke("Ping", 0.2f);
    probe->invoke("Pong", 0.1f);
    // Takes out both calls of "Ping", due at 0.1 s and 0.2 s. The three frames that follow cover
    // both times, so a call left behind would show in the journal.
    probe->cancelInvoke("Ping");
    EXPECT_FALSE(probe->isInvoking("Ping"));
    EXPECT_TRUE(probe->isInvoking("Pong"));
    frames(3);
    EXPECT_EQ(journal(), Lines{"R Pong @1"});
}

struct InvokeEndCase {
    const char* what;
    std::function<void(RoutineProbe& owner, RoutineProbe& sibling)> act;
    Lines expected;
};
void PrintTo(const InvokeEndCase& c, std::ostream* os) {
    *os << c.what;
}
class CoreInvokeEnd : public CoreRoutine, public ::testing::WithParamInterface<InvokeEndCase> {};

TEST_P(CoreInvokeEnd, CancelledByDestruction) {
    const InvokeEndCase& c = GetParam();
    // On an object of its own, so destroying probe's object cannot reach it. Its "S Ping @3" is
    // expected in every case.
    auto* sibling = GameObject::create("S")->addComponent<RoutineProbe>();
    probe->invoke("Ping", 0.25f);
    sibling->invoke("Ping", 0.25f);
    frames(1);
    c.act(*probe, *sibling);
    frames(4);
    EXPECT_EQ(journal(), c.expected) << c.what;
}

// The action comes at 0.1 s, with both calls due at 0.25 s, in frame 3. A destroy delay of 0.1 s
// ends at 0.2 s, before the call, which is lost. A delay of 0.3 s ends at 0.4 s, so "R Ping @3"
// still runs.
INSTANTIATE_TEST_SUITE_P(
    Core, CoreInvokeEnd,
    ::testing::Values(
        InvokeEndCase{"destroy the component",
                      [](RoutineProbe& o, RoutineProbe&) { engine::destroy(o); },
                      {"S Ping @3"}},
        InvokeEndCase{"destroy the object",
                      [](RoutineProbe& o, RoutineProbe&) { engine::destroy(o.gameObject()); },
                      {"S Ping @3"}},
        InvokeEndCase{"destroy with a delay that passes first",
                      [](RoutineProbe& o, RoutineProbe&) { engine::destroy(o.gameObject(), 0.1f); },
                      {"S Ping @3"}},
        InvokeEndCase{"destroy with a delay that passes later",
                      [](RoutineProbe& o, RoutineProbe&) { engine::destroy(o.gameObject(), 0.3f); },
                      {"R Ping @3", "S Ping @3"}},
        InvokeEndCase{"cancel all of one component",
                      [](RoutineProbe& o, RoutineProbe&) { o.cancelInvoke(); },
                      {"S Ping @3"}}));

TEST_F(CoreRoutine, ACallReArmedEveryFrameFiresOnceItIsLeftAlone) {
    // A weapon that keeps spinning while the trigger is held: stop in 0.25 s, unless asked again.
    int rearms = 5;
    probe->onUpdate = [&] {
        // The values 5 down to 1 re-arm the call in frames 1 to 5; from frame 6 on the callback
        // returns here and the last call is left to run out.
        if (rearms-- <= 0) return;
        // Scheduling a name again adds a second call and does not replace the first, so the
        // pending one has to be cancelled before each new invoke.
        probe->cancelInvoke("Ping");
        probe->invoke("Ping", 0.25f);
        EXPECT_TRUE(probe->isInvoking("Ping"));
    };
    frames(10);
    // Re-armed last in frame 5's Update (at 0.5 s), due at 0.75 s: in frame 8 (frames of 0.1 s).
    EXPECT_EQ(journal(), Lines{"R Ping @8"});
    EXPECT_FALSE(probe->isInvoking("Ping"));
}

TEST_F(CoreRoutine, CallsCancelledFarAheadDoNotDelayOrDisturbTheOthers) {
    auto* other = GameObject::create("S")->addComponent<RoutineProbe>();
    other->invoke("Pong", 0.25f);
    // Many calls scheduled far ahead and cancelled at once, then one kept.
    for (int i = 0; i < 500; ++i) {
        // Due between 100 s and 599 s, far past the four frames run below. The cancelled calls
        // must neither fire nor hold back the calls due sooner.
        probe->invoke("Ping", 100.0f + static_cast<float>(i));
        probe->cancelInvoke("Ping");
    }
    probe->invoke("Ping", 0.15f);
    probe->invoke("Pong", 0.15f);
    EXPECT_TRUE(other->isInvoking("Pong"));
    // "Ping" is pending on probe at this point, but the question is answered per component.
    EXPECT_FALSE(other->isInvoking("Ping"));
    frames(4);
    // Due at once, the first scheduled runs first.
    EXPECT_EQ(journal(), (Lines{"R Ping @2", "R Pong @2", "S Pong @3"}));
    EXPECT_FALSE(probe->isInvoking(""));
}

TEST_F(CoreRoutine, ACallDueThisFrameStillRunsWhenAnEarlierOneCancelsIt) {
    // Every call due in a frame leaves the schedule before the first of them runs; a later frame's
    // call is cancelled as asked.
    auto* canceller = GameObject::create("C")->addComponent<CancellingProbe>();
    auto* victim = GameObject::create("V")->addComponent<RoutineProbe>();
    canceller->victim = victim;
    canceller->invoke("Ping", 0.05f);
    victim->invoke("Ping", 0.08f);
    victim->invoke("Pong", 0.15f);
    canceller->invoke("Ping", 0.12f);
    frames(3);
    // Both the canceller's first call and V's Ping are due in frame 1, at 0.05 s and 0.08 s, so
    // Ping runs despite the cancel. V's Pong, due at 0.15 s in frame 2, is gone. The canceller's
    // second call, due at 0.12 s, still runs because it cancels the victim's calls and not its
    // own.
    EXPECT_EQ(journal(), (Lines{"C cancels @1", "V Ping @1", "C cancels @2"}));
}

TEST_F(CoreRoutine, InvokeOfAnUnknownOperationIsReported) {
    const auto from = engine::Debug::lines().size();
    probe->invoke("Nothing", 0.0f);
    frames(1);
    // The message names the class and the operation, not the object "R", and the search starts
    // after whatever was logged before this test.
    EXPECT_TRUE(engine::Debug::contains("RoutineProbe.Nothing couldn't be called", from));
}

} // namespace
