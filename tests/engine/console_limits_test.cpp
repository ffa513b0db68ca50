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

#include <filesystem>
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

} // namespace
