// The command language at the edges of what a script may write: paths of any depth, numbers beyond what
// a command can hold, enumerated fields set outside their values, and files that open with a byte-order
// mark.
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/store/Prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

using engine::GameObject;

class LimitsProbe : public engine::Behaviour {
public:
    enum class Light { Off, Dim, Bright };
    enum class Unnamed { First, Second };
    Light light = Light::Dim;
    Unnamed unnamed = Unnamed::First;
    int count = 5;
    Light shown = Light::Off; // set through a property: the enum is checked on that way in as well

    static inline engine::Ref<LimitsProbe> instance;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }
};

} // namespace

DT_REGISTER(LimitsProbe, engine::Behaviour) {
    engine::Registry::instance().enumType<LimitsProbe::Light>("Light",
                                                              {{"Off", 0}, {"Dim", 1}, {"Bright", 2}});
    c.field("light", &LimitsProbe::light)
        .field("unnamed", &LimitsProbe::unnamed)
        .field("count", &LimitsProbe::count)
        .property(
            "shown", [](LimitsProbe& p) { return p.shown; },
            [](LimitsProbe& p, LimitsProbe::Light l) { p.shown = l; })
        .staticField("instance", &LimitsProbe::instance);
}

namespace {

const engine::SceneRegistration limitsWorld({"LimitsWorld"}, [] {
    GameObject::create("Limits Anchor")->addComponent<LimitsProbe>();
});

struct ScriptRun {
    int code;
    std::string out, err;
};

class ScriptLimits : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("downtown-limits-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        engine::Prefs::open(dir_);
        engine::Debug::setEcho(false);
    }
    void TearDown() override {
        engine::Prefs::close();
        std::filesystem::remove_all(dir_);
        engine::Debug::setEcho(true);
    }
    // `runFrame` stands in for the engine's frame when given (to count frames beyond what a test runs).
    ScriptRun run(const std::string& script, std::function<void(float)> runFrame = {}) {
        std::istringstream in(script);
        std::ostringstream out, err;
        engine::CommandRunner runner(out, err, std::move(runFrame));
        const int code = runner.runScript(in);
        return {code, out.str(), err.str()};
    }

    engine::Engine engine_;
    std::filesystem::path dir_;
};

std::string roundTrips(int steps) {
    std::string path = "LimitsProbe";
    for (int i = 0; i < steps; ++i)
        path += ".transform.gameObject";
    return path;
}

TEST_F(ScriptLimits, ALongPathArrivesWhereItLeadsAndItsMistakesNameTheWholePath) {
    const std::string path = roundTrips(2000);
    const ScriptRun good =
        run("scene LimitsWorld\nget " + path + ".name\nexpect " + path + " == @\"Limits Anchor\"\n");
    EXPECT_EQ(good.code, 0) << good.out << good.err;
    EXPECT_EQ(good.out, path + ".name = \"Limits Anchor\"\n");

    const ScriptRun bad = run("scene LimitsWorld\nget " + path + ".nothing.name\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(
        bad.err.rfind("ERROR line 2: unknown field 'nothing' of GameObject (in " + path + ".nothing)", 0), 0u)
        << bad.err.substr(0, 200);
}

// An enum field takes its named values, by name or number, and nothing else: the value is left as it was.
TEST_F(ScriptLimits, AnEnumFieldTakesOnlyItsNamedValues) {
    struct Case {
        const char* line;
        int after;           // the light after the line
        const char* message; // "" when the line is accepted
    };
    const char* lightValues = "(a Light: Off = 0, Dim = 1, Bright = 2)";
    const Case cases[] = {
        {"set LimitsProbe.light 2", 2, ""},
        {"set LimitsProbe.light 0", 0, ""},
        {"set LimitsProbe.light \"Bright\"", 2, ""},
        {"set LimitsProbe.light 3", 1, "3 does not fit LimitsProbe.light"},
        {"set LimitsProbe.light -1", 1, "-1 does not fit LimitsProbe.light"},
        {"set LimitsProbe.light 2147483647", 1, "2147483647 does not fit LimitsProbe.light"},
        {"set LimitsProbe.light -2147483648", 1, "-2147483648 does not fit LimitsProbe.light"},
        {"set LimitsProbe.light 2.0", 1, "2.0 does not fit LimitsProbe.light"},
        {"set LimitsProbe.light true", 1, "true does not fit LimitsProbe.light"},
        {"set LimitsProbe.light \"bright\"", 1, "\"bright\" does not fit LimitsProbe.light"},
        {"set LimitsProbe.light \"Dark\"", 1, "\"Dark\" does not fit LimitsProbe.light"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptRun r = run(std::string("scene LimitsWorld\n") + c.line + "\necho after\n");
        ASSERT_TRUE(LimitsProbe::instance);
        EXPECT_EQ(static_cast<int>(LimitsProbe::instance->light), c.after);
        if (*c.message == '\0') {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.out, "after\n");
        } else {
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.err, std::string("ERROR line 2: ") + c.message + " " + lightValues + "\n");
            EXPECT_EQ(r.out, "");
        }
    }
}

// A property of an enum type is held to the same values; an enum that names none takes nothing, since
// nothing tells which of its numbers are values.
TEST_F(ScriptLimits, EnumPropertiesAreCheckedAndAnEnumWithoutNamesCannotBeSet) {
    const ScriptRun good =
        run("scene LimitsWorld\nset LimitsProbe.shown \"Bright\"\nexpect LimitsProbe.shown == 2\n");
    EXPECT_EQ(good.code, 0) << good.out << good.err;

    const ScriptRun property = run("scene LimitsWorld\nset LimitsProbe.shown 7\n");
    EXPECT_EQ(property.code, 2);
    EXPECT_EQ(property.err,
              "ERROR line 2: 7 does not fit LimitsProbe.shown (a Light: Off = 0, Dim = 1, Bright = 2)\n");
    EXPECT_EQ(LimitsProbe::instance->shown, LimitsProbe::Light::Off);

    const ScriptRun unnamed = run("scene LimitsWorld\nset LimitsProbe.unnamed 1\n");
    EXPECT_EQ(unnamed.code, 2);
    EXPECT_NE(unnamed.err.find("ERROR line 2: 1 does not fit LimitsProbe.unnamed (its enum names no values"),
              std::string::npos)
        << unnamed.err;
    EXPECT_EQ(LimitsProbe::instance->unnamed, LimitsProbe::Unnamed::First);
}

// Numbers a command cannot hold, or that would run for ever, are mistakes of the script: nothing is
// truncated, wrapped or waited out.
TEST_F(ScriptLimits, NumbersBeyondWhatACommandHoldsAreScriptErrorsThatNameTheLine) {
    struct Case {
        const char* badLine;
        const char* message;
        bool caughtBeforeRunning;
    };
    const Case cases[] = {
        {"frames 9223372036854775807", "frames must be at most 10000000, got 9223372036854775807", true},
        {"frames 10000001", "frames must be at most 10000000", true},
        {"frames 99999999999999999999", "frames must be a whole number", true},
        {"wait 1e30", "wait must be at most 100000 seconds, got 1e30", true},
        {"wait 1e12", "wait must be at most 100000 seconds", true},
        {"wait 100000.1", "wait must be at most 100000 seconds", true},
        {"wait nan", "wait must be a positive number", true},
        {"wait inf", "wait must be a positive number", true},
        {"wait 1e39", "wait must be a positive number", true},
        {"dt 1e6", "dt must be at most 100000 seconds", true},
        {"drag 0 0 10 10 1e6", "drag: SECONDS must be at most 100000", true},
        {"expect count LimitsProbe == 4294967297", "count must be at most 2147483647, got 4294967297", true},
        {"expect count LimitsProbe == 2147483648", "count must be at most 2147483647", true},
        {"random next 0 4294967296 5", "random next takes whole numbers of 32 bits, got '4294967296'", true},
        {"random next -2147483649 0 0", "random next takes whole numbers of 32 bits", true},
        {"prefs set Level 4294967296", "prefs set takes a 32-bit integer", true},
        {"set LimitsProbe.count 2147483648", "2147483648 is beyond 32 bits", false},
        {"set LimitsProbe.count 3e9", "3e9 does not fit LimitsProbe.count", false},
        {"set LimitsProbe.count -1e10", "-1e10 does not fit LimitsProbe.count", false},
        {"set Prefs.Level 3e9", "3e9 does not fit Prefs.Level", false},
        {"expect LimitsProbe.count == nan", "bad value 'nan'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badLine);
        const ScriptRun r =
            run(std::string("scene LimitsWorld\necho first\n") + c.badLine + "\necho never\n");
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.rfind(std::string("ERROR line 3: ") + c.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, c.caughtBeforeRunning ? "" : "first\n");
        ASSERT_TRUE(LimitsProbe::instance || c.caughtBeforeRunning);
        if (LimitsProbe::instance) {
            EXPECT_EQ(LimitsProbe::instance->count, 5);
        }
        EXPECT_EQ(engine::Prefs::getInt("Level"), 0);
    }
}

// The bounds themselves are allowed, and a count or a random draw may use the whole range of an int.
TEST_F(ScriptLimits, TheBoundsThemselvesAreAllowed) {
    long frames = 0;
    const ScriptRun r = run(R"(frames 10000000
echo frames
dt 0.01
wait 100000
echo wait
random next -2147483648 2147483647 2147483647
expect count LimitsProbe < 2147483647
set Prefs.Level -2147483648
expect Prefs.Level == -2147483648
)",
                            [&](float) { ++frames; });
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "frames\nwait\n");
    EXPECT_EQ(frames, 20'000'000);
}

// `wait` and `drag` may name few seconds that are still too many frames at a small frame time: that is
// found when the line runs, since `dt` may change before it.
TEST_F(ScriptLimits, SecondsThatCoverTooManyFramesAtTheFrameTimeAreScriptErrors) {
    long frames = 0;
    const ScriptRun r =
        run("dt 0.000001\nwait 0.5\necho half\nwait 100\necho never\n", [&](float) { ++frames; });
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "ERROR line 4: wait 100 at dt 1e-06 is more than 10000000 frames\n");
    EXPECT_EQ(r.out, "half\n");
    EXPECT_EQ(frames, 500'000);

    frames = 0;
    const ScriptRun drag = run("dt 0.000001\ndrag 0 0 10 10 11\n", [&](float) { ++frames; });
    EXPECT_EQ(drag.code, 2);
    EXPECT_EQ(drag.err, "ERROR line 2: drag 11 at dt 1e-06 is more than 10000000 frames\n");
    EXPECT_EQ(frames, 0);
}

// A byte-order mark opens the file, not a command; anywhere else it is what it always was, an
// unknown word.
TEST_F(ScriptLimits, AByteOrderMarkAtTheStartOfTheFileIsSkipped) {
    const ScriptRun r = run("\xEF\xBB\xBF"
                            "echo first\necho second\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "first\nsecond\n");

    const ScriptRun commented = run("\xEF\xBB\xBF# a comment first\necho after\n");
    EXPECT_EQ(commented.code, 0) << commented.err;
    EXPECT_EQ(commented.out, "after\n");

    const ScriptRun later = run("echo first\n\xEF\xBB\xBF"
                                "echo second\n");
    EXPECT_EQ(later.code, 2);
    EXPECT_EQ(later.err.rfind("ERROR line 2: unknown command", 0), 0u) << later.err;
}

} // namespace
