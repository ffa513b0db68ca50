// The commands that act as a player or a designer does (spawn, destroy, key, drag, tap) and the parts
// of vectors in paths, run in process against a small world with a canvas.
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Input;
using engine::InputFeed;
using engine::Key;
using engine::TouchPhase;

// Vectors to reach into, what the keys and the touches did each frame, and the clicks of a button.
class CommandsProbe : public engine::Behaviour {
public:
    // Each part has a different value, so a path that picks the wrong part reads a wrong number
    // instead of passing by chance.
    glm::vec2 spot2{1, 2};
    glm::vec3 spot3{1, 2, 3};
    glm::vec4 spot4{1, 2, 3, 4};
    bool shiftHeld = false;
    int clicks = 0;
    struct Seen {
        TouchPhase phase;
        glm::vec2 position;
    };
    std::vector<Seen> touches; // every touch of every frame, in order

    // Runs once a frame and stores what it saw, because a script's effects on input are gone by
    // the time the test looks. A touch held for several frames adds one entry for each.
    void Update() override {
        shiftHeld = Input::getKey(Key::LeftShift);
        for (const engine::Touch& t : Input::touches())
            touches.push_back({t.phase, t.position});
    }
    void Clicked() { ++clicks; }
};

} // namespace

// Makes the members reachable by name from console paths and from a button's onClick. "frozen" has
// a getter and no setter, which the tests use as their read-only value.
DT_REGISTER(CommandsProbe, engine::Behaviour) {
    c.field("spot2", &CommandsProbe::spot2)
        .field("spot3", &CommandsProbe::spot3)
        .field("spot4", &CommandsProbe::spot4)
        .field("shiftHeld", &CommandsProbe::shiftHeld)
        .field("clicks", &CommandsProbe::clicks)
        .property("frozen", [](CommandsProbe&) { return glm::vec3(7, 8, 9); })
        .op("Clicked", &CommandsProbe::Clicked);
}

namespace {

// A template with a pose of its own: one metre to the right, turned 30 degrees.
const engine::TemplateRegistration crateTemplate("CommandsCrate", [] {
    // The pose is deliberately not neutral, so a spawn that overwrote it instead of combining it
    // with the given one would show. The lid sits straight above on the Y axis, so turning the
    // crate does not move it sideways.
    GameObject* g = GameObject::create("CommandsCrate");
    g->transform().setPosition({1, 0, 0});
    g->transform().setEulerAngles({0, 30, 0});
    GameObject::create("Lid", &g->transform())->transform().setLocalPosition({0, 1, 0});
    return g;
});

// Makes a 120 by 60 button under the canvas. A click is delivered by name: it looks for "Clicked"
// on the target's CommandsProbe, so these texts must match the registration above.
GameObject* button(GameObject& canvas, const char* name, glm::vec2 position, GameObject& target) {
    GameObject* o = GameObject::create(name, &canvas.transform());
    engine::RectTransform& r = o->addComponent<engine::Image>()->rectTransform();
    r.setAnchoredPosition(position); // from the screen's centre
    r.setSizeDelta({120, 60});
    o->addComponent<engine::Button>()->onClick.push_back({&target, "CommandsProbe", "Clicked", {}});
    return o;
}

// The probe comes first because both buttons need it as their target. The hidden button is there
// for the case where tap must refuse an inactive object.
void buildCommandsWorld() {
    GameObject* probe = GameObject::create("Probe");
    probe->transform().setPosition({5, 0, 0});
    probe->addComponent<CommandsProbe>();
    GameObject* canvas = GameObject::create("Canvas");
    canvas->addComponent<engine::Canvas>();
    button(*canvas, "Press Me", {200, 100}, *probe);
    button(*canvas, "Hidden Button", {-200, 100}, *probe)->setActive(false);
}
// Ties the builder to the name that the first line of every script loads.
const engine::SceneRegistration commandsWorld({"CommandsWorld"}, buildCommandsWorld);

// The code is 0 when the script passes, 1 when an expect fails and 2 when a command is wrong.
struct ScriptRun {
    int code;
    std::string out, err;
};

class PlayerCommands : public ::testing::Test {
protected:
    // Held keys and touches are static state that outlives an engine, so they are released on both
    // sides of a test. Resetting the screen gives the tap test the size it computes with.
    void SetUp() override {
        engine::Screen::reset();
        engine::Debug::setEcho(false);
        InputFeed::releaseAll();
    }
    void TearDown() override {
        InputFeed::releaseAll();
        engine::Debug::setEcho(true);
    }
    ScriptRun run(const std::string& script) {
        std::istringstream in("scene CommandsWorld\n" + script);
        std::ostringstream out, err;
        engine::CommandRunner runner(out, err);
        const int code = runner.runScript(in);
        return {code, out.str(), err.str()};
    }
    // Call this only after run(), since the scene line creates the probe. Fetch it again after
    // each run, because loading the scene builds a new one.
    CommandsProbe& probe() { return *engine_.findObjectOfType<CommandsProbe>(); }

    engine::Engine engine_;
};

TEST_F(PlayerCommands, SpawnComposesTheTemplatesPoseWithTheOneGivenAndDestroyIsDeferred) {
    // The crate's own offset (1, 0, 0) turned by 90 degrees becomes (0, 0, -1), so (10, 0, 5)
    // gives (10, 0, 4), and the angles add up to 120. The lid stays one above. Destroying takes
    // effect only with the next frame, and the lid goes with its crate: of three, two are left.
    // The raw string has a delimiter of its own because the clone's name contains the two
    // characters that would otherwise end it.
    const ScriptRun r = run(R"cmd(spawn CommandsCrate as "Crate One" at (10, 0, 5) facing 90
expect "Crate One"/Transform.position == (10, 0, 4)
expect "Crate One"/Transform.eulerAngles.y == 120
expect "Lid"/Transform.position == (10, 1, 4)
spawn "CommandsCrate"
expect count "CommandsCrate(Clone)" == 1
expect "CommandsCrate(Clone)"/Transform.position == (1, 0, 0)
expect "CommandsCrate(Clone)"/Transform.eulerAngles.y == 30
spawn CommandsCrate facing -90 at (0, 2, 0)
expect count "CommandsCrate(Clone)" == 2
destroy "Crate One"
expect count "Crate One" == 1
frames 1
expect count "Crate One" == 0
expect count "Lid" == 2
)cmd");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // An expect that holds prints nothing.
    EXPECT_EQ(r.out, "");
}

TEST_F(PlayerCommands, VectorPartsAreReadWrittenAndCompared) {
    // Setting one part must leave the others as they were, so the whole vectors are compared
    // afterwards. The last expect is wrong on purpose, to show the failure message.
    const ScriptRun r = run(R"(get CommandsProbe.spot2.y
get CommandsProbe.spot3.z
get CommandsProbe.spot4.w
get "Probe"/Transform.position.x
set CommandsProbe.spot3.y 7.5
set CommandsProbe.spot4.w -1
set CommandsProbe.spot2.x 3
set "Probe"/Transform.position.y 4
expect CommandsProbe.spot3 == (1, 7.5, 3)
expect CommandsProbe.spot4 == (1, 2, 3, -1)
expect CommandsProbe.spot2 == (3, 2)
expect "Probe"/Transform.position == (5, 4, 0)
expect "Probe"/Transform.position.y > 3.9
expect "Probe"/Transform.position.y < 4.1
expect CommandsProbe.frozen.z == 9
expect CommandsProbe.spot3.x == 2
)");
    // A failed expect gives code 1, not the 2 of a script error. It is the script's 16th line,
    // reported as 17 because of the scene line in front.
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, R"(CommandsProbe.spot2.y = 2
CommandsProbe.spot3.z = 3
CommandsProbe.spot4.w = 4
"Probe"/Transform.position.x = 5
FAIL line 17: CommandsProbe.spot3.x == 2 (is 1)
)");
}

TEST_F(PlayerCommands, KeyHoldsAndReleasesKeysByName) {
    // Names work quoted or bare and in either case: "key w down" is undone by "key W up". The
    // probe updates shiftHeld only in Update(), so a frame has to pass between a key command and
    // the expect after it.
    const ScriptRun r = run(R"(key "left shift" down
expect CommandsProbe.shiftHeld == true
key left shift up
expect CommandsProbe.shiftHeld == false
key w down
expect Input.vertical == 1
key D down
expect Input.horizontal == 1
key W up
key d up
expect Input.vertical == 0
expect Input.horizontal == 0
)");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(PlayerCommands, DragMovesOneTouchAlongTheLineOverTheFramesOfItsSecondsThenLiftsIt) {
    struct Case {
        const char* line;
        std::vector<CommandsProbe::Seen> seen;
    };
    // The first drag covers 300 by 150 in three steps of 100 by 50. The touch begins at the start
    // point in a frame of its own and ends where the last step left it. With 0 seconds there is no
    // movement phase at all, only the start and the lift at the end point.
    const Case cases[] = {
        // 0.05 s at 1/60 s a frame is three frames of movement.
        {"drag 100 100 400 250 0.05",
         {{TouchPhase::Began, {100, 100}},
          {TouchPhase::Moved, {200, 150}},
          {TouchPhase::Moved, {300, 200}},
          {TouchPhase::Moved, {400, 250}},
          {TouchPhase::Ended, {400, 250}}}},
        {"drag 10 20 30 40 0", {{TouchPhase::Began, {10, 20}}, {TouchPhase::Ended, {30, 40}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptRun r = run(std::string(c.line) + "\n");
        ASSERT_EQ(r.code, 0) << r.err;
        // The list holds this case's touches alone, since run() has just built a new probe.
        const auto& seen = probe().touches;
        ASSERT_EQ(seen.size(), c.seen.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].phase, c.seen[i].phase) << "frame " << i;
            EXPECT_NEAR(seen[i].position.x, c.seen[i].position.x, 1e-3f) << "frame " << i;
            EXPECT_NEAR(seen[i].position.y, c.seen[i].position.y, 1e-3f) << "frame " << i;
        }
        // A touch is still reported in the frame where it ends, so one more frame is needed before
        // the count falls to 0.
        engine_.frame(1.0f / 60.0f); // the frame after the one it ended in
        EXPECT_EQ(Input::touchCount(), 0) << "lifted";
    }
}

TEST_F(PlayerCommands, TapPressesAndReleasesOnTheCentreOfTheObjectSoItsButtonClicks) {
    const ScriptRun r = run(R"(tap "Press Me"
expect CommandsProbe.clicks == 1
tap "Press Me"
expect CommandsProbe.clicks == 2
)");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // The button sits 200 right of and 100 above the centre of a 1280x720 screen.
    const auto& seen = probe().touches;
    // Two taps record two touches each, a press and a release in separate frames, so even entries
    // are presses. The position is 1280 / 2 + 200 = 840 and 720 / 2 + 100 = 460, with y counted
    // upwards.
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].phase, i % 2 == 0 ? TouchPhase::Began : TouchPhase::Ended);
        EXPECT_EQ(seen[i].position, glm::vec2(840, 460));
    }
}

TEST_F(PlayerCommands, BadCommandsAreScriptErrorsThatNameTheLine) {
    struct Case {
        const char* badLine;
        const char* message;
        // True when the mistake shows in the text alone or against the registered templates and
        // keys. Such scripts are refused before their first line runs. The others depend on what
        // is in the scene and fail only when their line is reached.
        bool caughtBeforeRunning;
    };
    const Case cases[] = {
        {"spawn", "usage: spawn TEMPLATE", true},
        {"spawn Nowhere", "unknown template 'Nowhere'", true},
        {"spawn commandsCRATE", "unknown template 'commandsCRATE' (did you mean CommandsCrate?)", true},
        {"spawn CommandsCrate at 1 2 3", "at takes a position (x, y, z)", true},
        {"spawn CommandsCrate at (1, 2)", "at takes a position (x, y, z)", true},
        {"spawn CommandsCrate facing north", "facing takes degrees, got 'north'", true},
        {"spawn CommandsCrate as Crate", "expected a quoted text", true},
        {"spawn CommandsCrate facing 1 facing 2", "usage: spawn", true},
        {"destroy \"Nobody\"", "no object named \"Nobody\"", false},
        {"destroy Probe", "expected a quoted text", true},
        {"joystick 0 1", "there is no on-screen joystick in this scene", false},
        {"joystick 2 0", "X and Y go from -1 to 1", true},
        {"joystick up", "usage: joystick X Y", true},
        {"key hyper down", "unknown key 'hyper'", true},
        {"key w sideways", "usage: key NAME down|up", true},
        {"key down", "usage: key NAME down|up", true},
        {"drag 0 0 10 10", "usage: drag X0 Y0 X1 Y1 SECONDS", true},
        {"drag 0 0 10 ten 1", "usage: drag X0 Y0 X1 Y1 SECONDS", true},
        {"drag 0 0 10 10 -1", "SECONDS must be a positive number", true},
        {"tap \"Nobody\"", "no object named \"Nobody\"", false},
        {"tap \"Probe\"", "\"Probe\" is not on the user interface", false},
        {"tap \"Hidden Button\"", "\"Hidden Button\" is hidden", false},
        {"tap Probe", "expected a quoted text", true},
        {"get CommandsProbe.spot3.w", "is a vec3; its parts are .x, .y and .z", false},
        {"get CommandsProbe.spot2.z", "is a vec2; its parts are .x and .y", false},
        {"get CommandsProbe.spot4.xy", "is a vec4; its parts are .x, .y, .z and .w", false},
        {"get CommandsProbe.clicks.x", "is a value, it has no field 'x'", false},
        {"set CommandsProbe.frozen.x 1", "read-only", false},
        {"set CommandsProbe.spot3.x true", "does not fit", false},
        {"set CommandsProbe.spot3.x \"one\"", "does not fit", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badLine);
        const ScriptRun r = run(std::string("echo first\n") + c.badLine + "\necho never\n");
        EXPECT_EQ(r.code, 2);
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // prefix.
        EXPECT_EQ(r.err.rfind("ERROR line 3: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // One line break means one message: the run stops at the first error instead of piling up
        // more.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, c.caughtBeforeRunning ? "" : "first\n");
    }
}

} // namespace
