// The command language, run in process against a small registered world.
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/store/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

using engine::GameObject;

// A component with one field of every kind the language reaches.
class ConsoleProbe : public engine::Behaviour {
public:
    enum class Mode { Idle, Busy };
    int count = 3;
    float speed = 1.5f;
    bool armed = false;
    std::string label = "probe";
    glm::vec3 spot{1, 2, 3};
    // Scripts read an enum as its number, so `get` prints this default as 1 although the value has
    // a name.
    Mode mode = Mode::Busy;
    engine::Ref<engine::Transform> target;
    // Indexes in a path start at 0: `scores[2]` reads 30, while `scores[7]` lies beyond the three
    // elements and is a script error.
    std::vector<int> scores{10, 20, 30};
    std::vector<engine::Ref<ConsoleProbe>> friends;
    // Left out of the registration, so scripts cannot reach it. The tests read it from C++ to see
    // that an operation really ran.
    std::vector<std::string> calls;

    // A bare `ConsoleProbe` in a script resolves through this reference, so it decides which of
    // the two probes the commands act on.
    static inline engine::Ref<ConsoleProbe> instance;
    // Counts the probes woken since SetUp last set it to zero. Being static, it would otherwise
    // carry the total of one test into the next.
    static inline int created = 0;

    void Awake() override {
        // The first probe to wake keeps the place. In the console world that is Probe A, so a bare
        // class name reaches the label "probe" and not "second".
        if (!instance) instance = this;
        ++created;
    }
    void OnDestroy() override {
        // A probe clears the reference when it holds it itself. Destroying Probe B must leave the
        // reference to Probe A as it is.
        if (instance.get() == this) instance = nullptr;
    }
    void Poke() { calls.push_back("Poke"); }
    void Add(int n) { count += n; }
    // Takes an object but stores its transform, since that is what `target` refers to. A null
    // object clears the target.
    void Aim(GameObject* at) { target = at ? &at->transform() : nullptr; }
    void Shout() { engine::Debug::log("probe " + label + " shouts"); }
    // Returns a value, so `call` prints it; the operations that return nothing leave no output
    // line.
    int Doubled() { return count * 2; }
    // Three parameters of different types, so a call with too few arguments, or with one of the
    // wrong type, can be told apart in the error messages.
    void Place(glm::vec3 at, std::string name, bool arm) {
        spot = at;
        label = std::move(name);
        armed = arm;
    }
};

// A component class without a static instance: TARGET falls back to its first live component.
class ConsoleBystander : public engine::Behaviour {
public:
    int mood = 7;
};

} // namespace

// The strings given here are the names that scripts write. Renaming one breaks each script below
// that uses it, even if the C++ member keeps its name.
DT_REGISTER(ConsoleProbe, engine::Behaviour) {
    engine::Registry::instance().enumType<ConsoleProbe::Mode>("ConsoleProbeMode", {{"Idle", 0}, {"Busy", 1}});
    c.field("count", &ConsoleProbe::count)
        .field("speed", &ConsoleProbe::speed)
        .field("armed", &ConsoleProbe::armed)
        .field("label", &ConsoleProbe::label)
        .field("spot", &ConsoleProbe::spot)
        .field("mode", &ConsoleProbe::mode)
        .field("target", &ConsoleProbe::target)
        .field("scores", &ConsoleProbe::scores)
        .field("friends", &ConsoleProbe::friends)
        .staticField("instance", &ConsoleProbe::instance)
        .staticField("created", &ConsoleProbe::created)
        .op("Poke", &ConsoleProbe::Poke)
        .op("Add", &ConsoleProbe::Add)
        .op("Aim", &ConsoleProbe::Aim)
        .op("Shout", &ConsoleProbe::Shout)
        .op("Doubled", &ConsoleProbe::Doubled)
        .op("Place", &ConsoleProbe::Place);
}

DT_REGISTER(ConsoleBystander, engine::Behaviour) {
    c.field("mood", &ConsoleBystander::mood);
}

namespace {

// Builds the objects whose names, positions and counts the scripts expect. Probe B is a child of
// Probe A, so its local (0, 1, 0) under a parent at (5, 0, 0) gives the world position (5, 1, 0).
// Moving either one changes the results of several tests.
void buildConsoleWorld() {
    GameObject* a = GameObject::create("Probe A");
    a->setTag("Player");
    a->transform().setPosition({5, 0, 0});
    // Probe A gets its component before Probe B does, and that order makes it the static instance.
    auto* pa = a->addComponent<ConsoleProbe>();
    GameObject* b = GameObject::create("Probe B", &a->transform());
    b->transform().setLocalPosition({0, 1, 0});
    auto* pb = b->addComponent<ConsoleProbe>();
    pb->label = "second";
    pa->target = &b->transform();
    // One live reference and one empty one: `friends[0].label` can be followed, `friends[1]`
    // prints as none, and a path that goes on past `friends[1]` is an error. The count is 2, so
    // the empty one is included.
    pa->friends = {pb, nullptr};
    // Two objects share this name on purpose, so that counting by name has a result other than 0
    // or 1.
    GameObject::create("Crate");
    GameObject::create("Crate");
    GameObject::create("Bench")->addComponent<ConsoleBystander>();
}
const engine::SceneRegistration consoleWorld({"ConsoleWorld"}, buildConsoleWorld);
// A scene without objects of its own, for the clock tests, where frames and time are all that
// matters.
const engine::SceneRegistration emptyWorld({"ConsoleEmpty"}, [] {});

// The exit code is 0 when the script succeeds, 1 when an expectation failed but the script ran on,
// and 2 when the script itself is wrong.
struct ScriptRun {
    int code;
    std::string out, err;
};

// Gives each test an engine of its own and an empty preference store. The engine is a member, so
// it exists before SetUp and outlives TearDown, and a test can still look at the objects a script
// left behind.
class CommandLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time in
        // separate processes out of each other's preferences.
        dir_ = std::filesystem::temp_directory_path() /
               ("downtown-console-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a directory under the same name. It has to go
        // before the store is opened, or old values could be read as this test's own.
        std::filesystem::remove_all(dir_);
        engine::Prefs::open(dir_);
        engine::Debug::setEcho(false);
        // Both statics outlive a single test, so they start afresh here, before a script loads a
        // scene and wakes new probes.
        ConsoleProbe::instance = nullptr;
        ConsoleProbe::created = 0;
    }
    void TearDown() override {
        // The store is closed before its directory is deleted, so it is no longer in use when the
        // files go.
        engine::Prefs::close();
        std::filesystem::remove_all(dir_);
        engine::Debug::setEcho(true);
    }
    // Each call makes a new runner with new output streams, but the world belongs to the fixture's
    // engine. What a script changed can therefore be checked in C++ after this returns.
    ScriptRun run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        engine::CommandRunner runner(out, err);
        const int code = runner.runScript(in);
        return {code, out.str(), err.str()};
    }

    engine::Engine engine_;
    std::filesystem::path dir_;
};

TEST_F(CommandLanguage, GetPrintsEveryKindOfValue) {
    const ScriptRun r = run(R"(scene ConsoleWorld
get ConsoleProbe.count
get ConsoleProbe.speed
get ConsoleProbe.armed
get ConsoleProbe.label
get ConsoleProbe.spot
get ConsoleProbe.mode
get ConsoleProbe.target
get ConsoleProbe.friends[1]
get ConsoleProbe.scores
get Time.timeScale
)");
    EXPECT_EQ(r.code, 0) << r.err;
    // Strings come out in quotes, a reference as the object's name followed by its type, an empty
    // reference as none, and a list in brackets.
    EXPECT_EQ(r.out, R"(ConsoleProbe.count = 3
ConsoleProbe.speed = 1.5
ConsoleProbe.armed = false
ConsoleProbe.label = "probe"
ConsoleProbe.spot = (1, 2, 3)
ConsoleProbe.mode = 1
ConsoleProbe.target = "Probe B" (Transform)
ConsoleProbe.friends[1] = none
ConsoleProbe.scores = [10, 20, 30]
Time.timeScale = 1
)");
}

// A target may be a class with a static instance, a class without one, a named object followed by
// a class, or one of the engine's own names. A preference that was never written reads as 0 and is
// not an error.
TEST_F(CommandLanguage, TargetsReachInstanceFirstComponentStaticsObjectsAndPrefs) {
    const ScriptRun r = run(R"(scene ConsoleWorld
expect ConsoleProbe.label == "probe"
expect ConsoleBystander.mood == 7
expect ConsoleProbe.created == 2
expect "Probe B"/ConsoleProbe.label == "second"
expect "Probe B"/GameObject.name == "Probe B"
expect "Probe A"/GameObject.tag == "Player"
expect "Probe B"/Transform.position == (5, 1, 0)
expect "Probe B"/Transform.localPosition == (0, 1, 0)
expect "Probe B"/Transform.parent == @"Probe A"
expect Prefs.NeverWritten == 0
expect SceneManager.activeScene == "ConsoleWorld"
)");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // An expectation that holds prints nothing, so empty output means that none of the lines
    // failed.
    EXPECT_EQ(r.out, "");
}

TEST_F(CommandLanguage, PathsFollowReferencesIndexAndCount) {
    const ScriptRun r = run(R"(scene ConsoleWorld
get ConsoleProbe.target.position
get ConsoleProbe.target.gameObject.name
get ConsoleProbe.friends[0].label
get ConsoleProbe.friends.count
get ConsoleProbe.scores[2]
get "Probe A"/ConsoleProbe.target.parent.position
)");
    EXPECT_EQ(r.code, 0) << r.err;
    // Each result repeats the path just as the script wrote it, quotes and indexes included, and
    // not the object that the path led to.
    EXPECT_EQ(r.out, R"(ConsoleProbe.target.position = (5, 1, 0)
ConsoleProbe.target.gameObject.name = "Probe B"
ConsoleProbe.friends[0].label = "second"
ConsoleProbe.friends.count = 2
ConsoleProbe.scores[2] = 30
"Probe A"/ConsoleProbe.target.parent.position = (5, 0, 0)
)");
}

TEST_F(CommandLanguage, SetWritesFieldsAndStatics) {
    const ScriptRun r = run(R"(scene ConsoleWorld
set ConsoleProbe.count 42
set ConsoleProbe.speed 2.25
set ConsoleProbe.armed true
set ConsoleProbe.label "armed and ready"
set ConsoleProbe.spot (0, -1, 0.5)
set ConsoleProbe.mode 0
set ConsoleProbe.scores[1] -5
set ConsoleProbe.target none
set "Probe B"/Transform.localPosition (0, 3, 0)
call "Probe B"/GameObject.SetActive false
set Time.timeScale 0.5
expect ConsoleProbe.count == 42
expect ConsoleProbe.speed == 2.25
expect ConsoleProbe.armed == true
expect ConsoleProbe.label == "armed and ready"
expect ConsoleProbe.spot == (0, -1, 0.5)
expect ConsoleProbe.mode == 0
expect ConsoleProbe.scores[1] == -5
expect ConsoleProbe.target == none
expect "Probe A"/Transform.position == (5, 0, 0)
expect Time.timeScale == 0.5
)");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // Despite its name, `b` is Probe A. Probe B is reached as its one child, which also shows that
    // deactivating it did not detach it.
    auto* b = GameObject::find("Probe A");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->transform().childCount(), 1);
    EXPECT_FALSE(b->transform().child(0)->gameObject().activeSelf());
}

TEST_F(CommandLanguage, CallRunsOperationsWithEveryKindOfArgument) {
    // The line for Probe B also checks how arguments are split: the vector has spaces inside its
    // parentheses, the string has spaces inside its quotes, and several spaces separate them.
    const ScriptRun r = run(R"(scene ConsoleWorld
call ConsoleProbe.Poke
call ConsoleProbe.Add 5
call "Probe B"/ConsoleProbe.Aim @Crate
call ConsoleProbe.Doubled
call ConsoleProbe.Shout
expect log "probe probe shouts"
call "Probe B"/ConsoleProbe.Place (4, 5.5, -6)   "a name with spaces"  true
)");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // The count starts at 3, `Add 5` makes it 8, and `Doubled` returns 16. The other calls return
    // nothing and so print nothing.
    EXPECT_EQ(r.out, "ConsoleProbe.Doubled = 16\n");
    ASSERT_NE(ConsoleProbe::instance, nullptr);
    EXPECT_EQ(ConsoleProbe::instance->calls, std::vector<std::string>{"Poke"});
    auto* b = GameObject::find("Probe B")->getComponent<ConsoleProbe>();
    // `Aim` was called on Probe B by name, so its target is checked here and not that of the
    // static instance.
    ASSERT_TRUE(b->target);
    EXPECT_EQ(b->target->gameObject().name(), "Crate");
    EXPECT_EQ(b->spot, glm::vec3(4.0f, 5.5f, -6.0f));
    EXPECT_EQ(b->label, "a name with spaces");
    EXPECT_TRUE(b->armed);
}

TEST_F(CommandLanguage, ExpectComparesWithToleranceAndReportsFailuresWithoutStopping) {
    // Equality allows a small difference: 1.00005 is 0.00005 away from 1 and passes, but 0.00095
    // away from 1.001 and does not. Strings are ordered too, so "probe" comes before "zebra".
    const ScriptRun r = run(R"(scene ConsoleWorld
set ConsoleProbe.speed 1.00005
expect ConsoleProbe.speed == 1
expect ConsoleProbe.speed != 1.001
expect ConsoleProbe.count >= 3
expect ConsoleProbe.count <= 3
expect ConsoleProbe.count < 4
expect ConsoleProbe.label < "zebra"
expect ConsoleProbe.speed == 1.001
expect ConsoleProbe.count > 3
expect ConsoleProbe.label == "other"
echo still running
)");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, R"(FAIL line 9: ConsoleProbe.speed == 1.001 (is 1.00005)
FAIL line 10: ConsoleProbe.count > 3 (is 3)
FAIL line 11: ConsoleProbe.label == "other" (is "probe")
still running
)");
}

TEST_F(CommandLanguage, CountsComponentsAndNamedObjects) {
    // An unquoted word counts components of a class, a quoted one counts objects of that name. A
    // name that no object has counts as 0, whereas an unknown class is a script error.
    const ScriptRun r = run(R"(scene ConsoleWorld
count ConsoleProbe
count "Crate"
count "Nobody"
expect count ConsoleProbe == 2
expect count "Crate" == 2
expect count "Crate" > 2
)");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, R"(count ConsoleProbe = 2
count "Crate" = 2
count "Nobody" = 0
FAIL line 7: count "Crate" > 2 (is 2)
)");
}

TEST_F(CommandLanguage, FramesWaitAndDtAdvanceTheClock) {
    // The first twelve frames take 0.2 s together, 1/60 s each. At 0.1 s a frame, `wait 1` then
    // runs ten more, which gives 22 frames and 1.2 s. With the time scale at 0 the last five
    // frames raise the frame count to 27 and leave the time alone.
    const ScriptRun r = run(R"(scene ConsoleEmpty
get Time.frameCount
frames 10
get Time.frameCount
dt 0.1
wait 1
get Time.frameCount
expect Time.time == 1.2
set Time.timeScale 0
frames 5
expect Time.time == 1.2
expect Time.frameCount == 27
)");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // The scene command runs until the scene's Start is done: the frame of the load and one more.
    EXPECT_EQ(r.out, "Time.frameCount = 2\nTime.frameCount = 12\nTime.frameCount = 22\n");
}

// `until` runs frames only as long as it must: it stops on the frame the expectation first holds, waits
// for an object that a later frame brings, and fails as `expect` does, naming the line and the last
// value, once its game time is up.
TEST_F(CommandLanguage, UntilRunsFramesUntilTheExpectationHoldsOrItsTimeIsUp) {
    // The scene's two frames leave the clock near 0.033 s. Four frames of 0.1 s reach about 0.433,
    // the fifth about 0.533, which is the first at or past 0.45, so the frame count is 7. The
    // second `until` already holds and runs no frame at all.
    const ScriptRun held = run(R"(scene ConsoleEmpty
dt 0.1
until 5 Time.time >= 0.45
get Time.frameCount
until 1 Time.frameCount == 7
get Time.frameCount
)");
    EXPECT_EQ(held.code, 0) << held.out << held.err;
    EXPECT_EQ(held.out, "Time.frameCount = 7\nTime.frameCount = 7\n")
        << "it stops on the first frame it holds";

    const ScriptRun missed = run(R"(scene ConsoleEmpty
dt 0.1
get Time.frameCount
until 0.5 Time.frameCount > 100000
get Time.frameCount
until 0.2 "Nobody"/Transform.position.y == 0
echo on
)");
    EXPECT_EQ(missed.code, 1) << missed.out << missed.err;
    // Zero marks `before` as not yet filled. That works because the frame count is above zero once
    // a scene has loaded; the first matching line goes to `before` and the next to `after`. The
    // number starts at character 18, just past "Time.frameCount = ".
    int before = 0, after = 0;
    std::istringstream lines(missed.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Time.frameCount = ", 0) == 0)
            (before == 0 ? before : after) = std::stoi(line.substr(18));
    EXPECT_EQ(after - before, 5) << "five frames of 0.1 s, no more";
    EXPECT_NE(missed.out.find("FAIL line 4: not within 0.5 s: Time.frameCount > 100000 (is " +
                              std::to_string(after)),
              std::string::npos)
        << missed.out;
    // An object that does not exist yet is something to wait for here. It becomes a failure when
    // the time is up, and it does not end the script with code 2.
    EXPECT_NE(missed.out.find("FAIL line 6: not within 0.2 s: no object named"), std::string::npos)
        << missed.out;
    EXPECT_NE(missed.out.find("\non\n"), std::string::npos) << "a missed until goes on, as expect does";

    // A time that is not a number is a mistake in the script, not a missed expectation, so the
    // code is 2.
    const ScriptRun wrong = run("scene ConsoleEmpty\nuntil soon Time.time > 1\n");
    EXPECT_EQ(wrong.code, 2);
    EXPECT_NE(wrong.err.find("until"), std::string::npos) << wrong.err;
}

TEST_F(CommandLanguage, PrefsRandomLogAndEcho) {
    // Written from C++ before the script starts, to show that scripts and code share one store.
    engine::Prefs::setInt("Money", 99);
    const ScriptRun r = run(R"(prefs set Mission 4
prefs setfloat Volume 0.25
get Prefs.Mission
get Prefs.Money
prefs clear
get Prefs.Money
random next 1 6 6
random next 1 6 1
echo after "quotes" stay
scene ConsoleWorld
call ConsoleProbe.Shout
log
log
expect log "second shouts"
)");
    EXPECT_EQ(r.code, 1);
    // The shout is printed by the first `log` and not again by the second, which prints what has
    // been added since. The last line fails because Probe A shouted, not the probe labelled
    // "second".
    EXPECT_EQ(r.out, R"(Prefs.Mission = 4
Prefs.Money = 99
Prefs.Money = 0
after "quotes" stay
probe probe shouts
FAIL line 14: no log line contains "second shouts"
)");
    // The two values queued by `random next` come out in the order they were given, and they
    // outlast both the scene load and the end of the script.
    EXPECT_EQ(engine::Random::range(1, 6), 6);
    EXPECT_EQ(engine::Random::range(1, 6), 1);
}

TEST_F(CommandLanguage, TheLogStaysBoundedAndExpectLogStillSeesTheWholeScene) {
    using engine::LogLines;
    const auto noise = [](std::size_t n, const std::string& what) {
        for (std::size_t i = 0; i < n; ++i)
            engine::Debug::log(what + " " + std::to_string(i));
    };
    // Logs more than the scene and history allowances together, so the bound is checked on a log
    // that has had to drop lines.
    noise(LogLines::kSceneLines + 5 * LogLines::kHistoryLines, "before any scene");
    EXPECT_LE(engine::Debug::lines().kept(), LogLines::kSceneLines + LogLines::kHistoryLines);

    std::ostringstream out, err;
    engine::CommandRunner runner(out, err);
    std::istringstream first("scene ConsoleWorld\ncall ConsoleProbe.Shout\n");
    ASSERT_EQ(runner.runScript(first), 0) << err.str();
    // Loading a scene lets the earlier lines go down to the history size. The extra ten leave room
    // for what the load and the shout log themselves.
    EXPECT_LE(engine::Debug::lines().kept(), LogLines::kHistoryLines + 10) << "the old scene's lines went";
    // Far more lines than the history keeps, all in this scene.
    noise(3 * LogLines::kHistoryLines, "in the scene");
    // The same runner goes on with the same scene. The shout and the first noise line are still
    // found after three times the history size has been logged, but lines from before the scene no
    // longer count.
    std::istringstream second("expect log \"probe probe shouts\"\nexpect log \"in the scene 0\"\n"
                              "expect log \"before any scene 1\"\n");
    EXPECT_EQ(runner.runScript(second), 1);
    EXPECT_EQ(out.str(), "FAIL line 3: no log line contains \"before any scene 1\"\n");

    // Numbers taken before stay meaningful: a search from one sees what came after it.
    const std::size_t mark = engine::Debug::lines().size();
    engine::Debug::log("after the mark");
    EXPECT_TRUE(engine::Debug::contains("after the mark", mark));
    EXPECT_FALSE(engine::Debug::contains("in the scene 0", mark));
    EXPECT_EQ(engine::Debug::lines()[mark].text, "after the mark");
}

// A wrong script exits 2 with the line named. Mistakes the whole-script check can see stop the run
// before anything happens; others stop it where they are met.
TEST_F(CommandLanguage, ScriptErrorsExitTwoAndNameTheLine) {
    struct Case {
        const char* badLine;
        const char* message;
        // True for mistakes that the check of the whole script finds, so that not even the first
        // echo runs. False for those that show when the line is reached, such as an unknown field.
        bool caughtBeforeRunning;
    };
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'", true},
        {"frames many", "frames must be a whole number", true},
        {"wait -1", "wait", true},
        {"expect ConsoleProbe.count ~ 3", "OP one of", true},
        {"scene Atlantis", "unknown scene 'Atlantis'", true},
        {"get", "usage: get", true},
        {"get Nobody.count", "unknown target 'Nobody'", false},
        {"get ConsoleProbe.nothing", "unknown field 'nothing'", false},
        {"get ConsoleProbe.scores[7]", "[7]", false},
        {"get ConsoleProbe.friends[1].label", "none", false},
        {"set ConsoleProbe.count \"three\"", "does not fit", false},
        {"set ConsoleProbe.count", "usage: set", true},
        {"set \"Probe A\"/Transform.lossyScale (1, 1, 1)", "read-only", false},
        {"call ConsoleProbe.Fly", "unknown operation 'Fly'", false},
        {"call ConsoleProbe.Add", "needs an argument", false},
        {"call ConsoleProbe.Poke 3", "takes no argument", false},
        {"call ConsoleProbe.Add 3 4", "Add takes a int", false},
        {"call ConsoleProbe.Place (1, 2, 3) \"x\"", "Place takes 3 arguments (vec3, string, bool)", false},
        {"call ConsoleProbe.Place", "Place needs arguments (vec3, string, bool)", false},
        {"call ConsoleProbe.Place true \"x\" true", "not bool, string, bool", false},
        {"call ConsoleProbe.Aim @Nobody", "no object named \"Nobody\"", false},
        {"count Crate", "unknown component class 'Crate'", false},
        {"expect ConsoleProbe.label == three", "double quotes", false},
        {"expect ConsoleProbe.armed < true", "== or !=", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badLine);
        // The bad line is always the third. The echo before it shows whether anything ran first,
        // and the echo after it must not appear in either case.
        const ScriptRun r =
            run(std::string("scene ConsoleWorld\necho first\n") + c.badLine + "\necho never\n");
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.rfind("ERROR line 3: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // One newline means one message: the run ends at the first mistake and does not report
        // others after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, c.caughtBeforeRunning ? "" : "first\n");
    }
}

TEST_F(CommandLanguage, CommentsAndBlankLinesAreSkipped) {
    // A number sign starts a comment even after a command, and the space before it is dropped from
    // the echoed text. Inside quotes it is an ordinary character.
    const ScriptRun r =
        run("# a comment\n\n   \necho one # the rest of a line\n  # indented\n"
            "scene ConsoleWorld\nset ConsoleProbe.label \"#1 # in quotes\"\nget ConsoleProbe.label\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "one\nConsoleProbe.label = \"#1 # in quotes\"\n");
}

} // namespace
