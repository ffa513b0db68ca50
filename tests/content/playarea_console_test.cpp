// The play scene through the command language: every field of the mission controller reads, and
// every button of the head-up display can be pressed by its object's name.
#include "engine/audio/AudioListener.h"
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "game/missions/UIManager.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class PlayAreaConsole : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("downtown-playarea-console-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        engine::Prefs::open(dir_);
        engine::Debug::setEcho(false);
        platform_ = std::make_unique<platform::Platform::Scope>();
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        platform_.reset();
        engine::AudioListener::setVolume(1.0f);
        engine::Debug::setEcho(true);
        engine::Prefs::close();
        fs::remove_all(dir_);
    }
    // Runs a script; the verdict and what it printed on either stream.
    std::pair<int, std::string> run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        engine::CommandRunner runner(out, err);
        const int code = runner.runScript(in);
        return {code, out.str() + err.str()};
    }

    fs::path dir_;
    std::unique_ptr<platform::Platform::Scope> platform_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(PlayAreaConsole, EveryFieldOfTheMissionControllerReads) {
    ASSERT_EQ(run("scene Playarea\n").first, 0);
    const engine::ClassInfo* cls = engine::Registry::instance().find("UIManager");
    ASSERT_NE(cls, nullptr);
    using K = engine::TypeKind;
    struct Expected {
        const char* name;
        K kind;
        K element = K::Int; // the entries' kind, for lists
    };
    // The controller's data as the game defines it, in declared order. Panels, labels, the life bar,
    // objects and nodes are references; object templates are named by their template's name.
    const Expected expected[] = {
        {"pauseCanvas", K::Ref},
        {"completedCanvas", K::Ref},
        {"failedCanvas", K::Ref},
        {"LevelCanvas", K::Ref},
        {"AmmoCanvas", K::Ref},
        {"EnergyOverCanvas", K::Ref},
        {"TryAgainCanvas", K::Ref},
        {"timerText", K::Ref},
        {"rewardText", K::Ref},
        {"messageText", K::Ref},
        {"shortMessageText", K::Array, K::Ref},
        {"longMessageText", K::Ref},
        {"completedRewardText", K::Ref},
        {"targetText", K::Ref},
        {"lifePlayer", K::Ref},
        {"cameraObject", K::Ref},
        {"timerCounter", K::Float},
        {"timeSpan", K::Int},
        {"Minutes", K::Int},
        {"Seconds", K::Int},
        {"currentLevel", K::Int},
        {"gameOver", K::Bool},
        {"energyOver", K::Bool},
        {"shortMessage", K::Array, K::String},
        {"longMessage", K::Array, K::String},
        {"msgLevel", K::Array, K::String},
        {"defaultMsg", K::String},
        {"enterLevel", K::Ref},
        {"amountLife", K::Float},
        {"citizenDead", K::Int},
        {"totalKM", K::Float},
        {"totalMoneyEarned", K::Int},
        {"totalBulletsEarned", K::Int},
        {"totalsmash", K::Int},
        {"missionPosition", K::Array, K::Vec3},
        {"missionObject", K::Ref},
        {"level_2_car", K::String},
        {"level_4_car", K::String},
        {"level_7_car", K::String},
        {"level_11_bike", K::String},
        {"level_CheckpointTemplates", K::Array, K::String},
        {"player", K::Ref},
        {"level_Checkpoint", K::Ref},
        {"cacheItem", K::Ref},
        {"checkVehicleMiniMap", K::Ref},
        {"onMission", K::Bool},
        {"randomPlayerPositions", K::Array, K::Ref},
        {"watchVideo", K::Ref},
    };
    std::string script;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const engine::FieldInfo* f = cls->findField(e.name);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->type, nullptr);
        EXPECT_EQ(f->type->kind, e.kind);
        if (e.kind == K::Array) {
            ASSERT_NE(f->type->element, nullptr);
            EXPECT_EQ(f->type->element->kind, e.element);
        }
        script += std::string("get UIManager.") + e.name + "\n";
    }
    // The live controller is the class's static, not a field of each controller.
    const engine::StaticInfo* instance = cls->findStatic("instance");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->type->kind, K::Ref);
    // Nothing beyond the defined data is registered on the controller itself.
    for (const auto& f : cls->fields)
        EXPECT_TRUE(std::any_of(std::begin(expected), std::end(expected),
                                [&](const Expected& e) { return f.name == e.name; }))
            << f.name << " is registered but is not one of the controller's fields";

    const auto [code, output] = run(script);
    EXPECT_EQ(code, 0) << output;
    for (const Expected& e : expected)
        EXPECT_NE(output.find(std::string("UIManager.") + e.name + " = "), std::string::npos) << e.name;
}

TEST_F(PlayAreaConsole, EveryButtonCanBePressedByName) {
    ASSERT_EQ(run("scene Playarea\n").first, 0);
    std::vector<std::string> names;
    for (auto& o : engine_->objects())
        if (o->isAlive() && o->getComponent<engine::Button>()) names.push_back(o->name());
    // Free roam with bare hands: the head-up display's own buttons and the bare-hand controls take a
    // press; the knife's and the firearms' controls, the marker's prompt and every panel's buttons are
    // hidden and refuse it.
    const std::set<std::string> onScreen = {"PauseButton", "AmmoButton", "LeftGunButton", "RightGunButton",
                                            "PunchButton", "KickButton", "JumpButton"};
    for (const std::string& name : onScreen)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " is in the scene";
    ASSERT_GE(names.size(), 15u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each press on a fresh scene, so one button's effect (going home, say) does not hide the next.
        const auto [code, output] = run("scene Playarea\ncall \"" + name + "\"/Button.click\nframes 3\n");
        EXPECT_EQ(code, 0) << output;
        const std::string outcome = onScreen.count(name) ? "true" : "false";
        EXPECT_NE(output.find("\"" + name + "\"/Button.click = " + outcome + "\n"), std::string::npos)
            << output;
    }
}

TEST_F(PlayAreaConsole, EveryFieldOfEveryComponentInTheSceneReads) {
    ASSERT_EQ(run("scene Playarea\n").first, 0);
    // One object per component class, one whose name no other object shares, so "Name"/Class finds it.
    std::map<std::string, int> nameCount;
    for (auto& o : engine_->objects())
        if (o->isAlive()) ++nameCount[o->name()];
    std::map<std::string, std::string> objectOfClass;
    for (auto& o : engine_->objects()) {
        if (!o->isAlive() || nameCount[o->name()] != 1 || o->name().find('"') != std::string::npos) continue;
        for (auto& c : o->components())
            if (const engine::ClassInfo* cls = c->classInfo()) objectOfClass.emplace(cls->name, o->name());
    }
    ASSERT_GT(objectOfClass.size(), 30u);
    std::string script;
    std::size_t fields = 0;
    for (auto& [clsName, objectName] : objectOfClass)
        for (const engine::ClassInfo* cls = engine::Registry::instance().find(clsName); cls;
             cls = cls->base())
            for (const auto& f : cls->fields) {
                script += "get \"" + objectName + "\"/" + clsName + "." + f.name + "\n";
                ++fields;
            }
    const auto [code, output] = run(script);
    EXPECT_EQ(code, 0) << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
    EXPECT_EQ(static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n')), fields);
}

// Operations of several arguments run from a script like any other: the player's step with a crouch held,
// and a street person locked as the target by the player.
TEST_F(PlayAreaConsole, OperationsOfSeveralArgumentsRun) {
    const auto [code, output] = run(R"(scene Playarea
set TrafficManager.maxHumans 0
frames 2
call MainPlayer.Move (0, 0, 0) true false
expect MainPlayer.isCrouching == true
call MainPlayer.Move (0, 0, 0) false false
expect MainPlayer.isCrouching == false
spawn Citizen as "Walker" at (0, -100, 0)
frames 2
set "Walker"/AICharacterControl.temp true
call "Walker"/AICharacterControl.LockAsTarget @Player @Walker
expect "Walker"/AICharacterControl.lockTarget == true
call MainPlayer.Move (0, 0, 0) true
)");
    EXPECT_EQ(code, 2) << output; // the last line is a script error
    EXPECT_NE(output.find("Move takes 3 arguments (vec3, bool, bool)"), std::string::npos) << output;
    EXPECT_EQ(output.find("FAIL"), std::string::npos) << output;
}

} // namespace
