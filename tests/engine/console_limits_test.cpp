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

} // namespace
