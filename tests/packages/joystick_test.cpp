// The on-screen joystick: which touches it takes, its axes and flag, the keys and the pad stick, how it
// is drawn, and the `joystick` command that drives it through a real touch.
#include "packages/joystick/Joystick.h"

#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Input;
using engine::InputFeed;
using engine::Key;
using glm::vec2;
using packages::Joystick;

// Tests the joystick in a small scene with a button overlapping its area and a behaviour that
// records what fixed steps read. Touches, keys and pad values are fed in through InputFeed, a
// frame is run, and the component's own axes are compared with the ones published through Input.
// The command tests run console scripts against the same scene. The dragging flag and the fed
// input are static, so setup and teardown release whatever is held.
constexpr float kFrame = 1.0f / 60.0f;
// Joystick::create's default place: a 300-unit square from (40, 40), the ring of radius 110 in its
// middle; the canvas is one pixel per unit on the default screen.
const vec2 kCentre{190.0f, 190.0f};
// A touch's offset from the centre divided by this gives the axes, so 55 pixels to the right is
// 0.5.
constexpr float kRadius = 110.0f;

// What the walkers do: read the joystick's axes in their fixed steps.
class StickReader : public engine::Behaviour {
public:
    vec2 lastFixed{0.0f};
    void FixedUpdate() override {
        lastFixed = {Input::getAxis(Joystick::kHorizontalAxis), Input::getAxis(Joystick::kVerticalAxis)};
    }
};

} // namespace

// The registration stands at global scope, which is why the unnamed namespace is closed before it
// and opened again after it.
DT_REGISTER(StickReader, engine::Behaviour) {
    c.field("lastFixed", &StickReader::lastFixed);
}

namespace {

// The joystick is created before the button because later siblings are drawn on top, and the
// overlap test needs the button to be the one touched.
void buildJoystickWorld() {
    GameObject* canvas = GameObject::create("Canvas");
    canvas->addComponent<engine::Canvas>();
    Joystick::create(canvas->transform());
    // A button lying over the ring's upper-right edge, drawn after it and so on top.
    GameObject* b = GameObject::create("Corner Button", &canvas->transform());
    engine::RectTransform& r = b->addComponent<engine::Image>()->rectTransform();
    // With anchors and pivot at the lower-left corner, the button covers 270 to 330 both ways. The
    // joystick's area runs from 40 to 340, so a touch at (290, 290) lies in both.
    r.setAnchors({0, 0}, {0, 0});
    r.setPivot({0, 0});
    r.setAnchoredPosition({270, 270});
    r.setSizeDelta({60, 60});
    b->addComponent<engine::Button>();
    GameObject::create("Reader")->addComponent<StickReader>();
}
// A static object, so the scene is known by name before a test asks for it.
const engine::SceneRegistration joystickWorld({"JoystickWorld"}, buildJoystickWorld);

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Screen size and held input are static and outlive a test, and the pixel positions used
        // here hold only for the default screen.
        engine::Screen::reset();
        engine::Debug::setEcho(false);
        InputFeed::releaseAll();
        engine_.loadSceneNow("JoystickWorld");
        // The scene gets two frames to start and settle before a touch is aimed at it.
        frames(2);
        stick_ = engine_.findObjectOfType<Joystick>();
        ASSERT_NE(stick_, nullptr);
    }
    void TearDown() override {
        InputFeed::releaseAll();
        // The releases need a frame to reach the joystick, so that its static dragging flag is
        // cleared while the scene still exists.
        frames(1);
        engine::Debug::setEcho(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_.frame(kFrame);
    }
    vec2 published() const {
        return {Input::getAxis(Joystick::kHorizontalAxis), Input::getAxis(Joystick::kVerticalAxis)};
    }
    // Checks the component and the published axes together, since code reading Input must see the
    // same push. The tolerance lets 0.70711 stand for one over the square root of two.
    void expectAt(vec2 axes, const std::string& what) {
        EXPECT_NEAR(stick_->axes().x, axes.x, 1e-4f) << what;
        EXPECT_NEAR(stick_->axes().y, axes.y, 1e-4f) << what;
        EXPECT_NEAR(published().x, axes.x, 1e-4f) << what;
        EXPECT_NEAR(published().y, axes.y, 1e-4f) << what;
    }
    // Rest is compared exactly: letting go must give true zeros rather than a small leftover, and
    // a finger id of -1 means that no finger holds it.
    void expectAtRest(const std::string& what) {
        EXPECT_FALSE(Joystick::dragging) << what;
        EXPECT_EQ(stick_->fingerId(), -1) << what;
        EXPECT_EQ(stick_->axes(), vec2(0.0f)) << what;
        EXPECT_EQ(published(), vec2(0.0f)) << what;
    }

    engine::Engine engine_;
    Joystick* stick_ = nullptr;
};

// Beyond the ring the offset is cut to length 1 and keeps its direction: (-330, 0) gives (-1, 0),
// and (200, 200) gives 0.70711 on both axes.
TEST_F(JoystickTest, ATouchThatBeginsOnItDragsTheKnobWithinTheRingAndLiftingLetsGo) {
    struct Case {
        const char* name;
        vec2 finger; // from the centre, in pixels
        vec2 axes;
    };
    const Case cases[] = {
        {"half right", {55, 0}, {0.5f, 0}},
        {"full down", {0, -110}, {0, -1}},
        {"up and a little left", {-22, 88}, {-0.2f, 0.8f}},
        {"far left, past the ring", {-330, 0}, {-1, 0}},
        {"far up-right diagonal", {200, 200}, {0.70711f, 0.70711f}},
    };
    for (const Case& c : cases) {
        // The touch begins a little off centre on purpose. The axes then read (10, -5) / 110 at
        // once, so there is no dead zone and the ring does not move to the finger.
        InputFeed::pointerDown(4, kCentre + vec2(10, -5));
        frames(1);
        EXPECT_TRUE(Joystick::dragging) << c.name;
        // Only the sign is checked, because the joystick's finger id need not equal the pointer
        // number fed in.
        EXPECT_GE(stick_->fingerId(), 0) << c.name;
        expectAt(vec2(10, -5) / kRadius, c.name);

        InputFeed::pointerMove(4, kCentre + c.finger);
        frames(1);
        EXPECT_TRUE(Joystick::dragging) << c.name;
        expectAt(c.axes, c.name);
        // No pointer events are fed during these frames, so the drag must last while the finger is
        // still.
        frames(3);
        EXPECT_TRUE(Joystick::dragging) << c.name << ": a finger held still keeps it dragged";
        expectAt(c.axes, c.name);

        InputFeed::pointerUp(4, kCentre + c.finger);
        frames(1);
        expectAtRest(c.name);
    }
}

TEST_F(JoystickTest, TheKnobIsDrawnWhereTheAxesPutItOverTheRing) {
    // 44 pixels up is 0.4 of the radius, which should move the knob by the same 44 pixels.
    InputFeed::pointerDown(2, kCentre + vec2(0, 44));
    frames(1);
    const auto& commands = engine::Draw2D::produce();
    const engine::Quad2D* ring = nullptr;
    const engine::Quad2D* knob = nullptr;
    // Only textured quads count, and they are told apart by their texture's name.
    for (const auto& cmd : commands)
        if (const auto* q = std::get_if<engine::Quad2D>(&cmd); q && q->texture) {
            if (q->texture->name() == "joystick ring") ring = q;
            if (q->texture->name() == "joystick knob") knob = q;
        }
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(knob, nullptr);
    // The pointers lead into one list kept in drawing order, so the lower address is the quad
    // drawn first.
    EXPECT_LT(ring, knob) << "the knob lies over the ring";
    EXPECT_EQ(ring->min, kCentre - vec2(kRadius));
    EXPECT_EQ(ring->max, kCentre + vec2(kRadius));
    const vec2 knobCentre = (knob->min + knob->max) * 0.5f;
    EXPECT_NEAR(knobCentre.x, kCentre.x, 1e-3f);
    EXPECT_NEAR(knobCentre.y, kCentre.y + 44.0f, 1e-3f);
    EXPECT_NEAR(knob->max.x - knob->min.x, 2.0f * stick_->knobRadius, 1e-3f);
    // The art is see-through outside its polygon and solid in its middle.
    const auto& px = ring->texture->pixels();
    // Pixels are four bytes with alpha last, so index 3 is the alpha of the first pixel, a corner.
    EXPECT_EQ(px[3], 0) << "corner";
    const int w = ring->texture->width();
    // Index of the middle pixel's alpha. Using the width for the row as well relies on the texture
    // being square.
    EXPECT_GT(px[static_cast<std::size_t>(((w / 2) * w + w / 2) * 4 + 3)], 50) << "middle";
    InputFeed::pointerUp(2, kCentre);
    frames(1);
}

// What decides is where a touch begins. Two of the touches slide to the ring's centre afterwards
// and must still be ignored, the one from (400, 190) having begun outside the area that ends at
// 340.
TEST_F(JoystickTest, TouchesThatBeginElsewhereAreLeftAlone) {
    struct Case {
        const char* name;
        vec2 down, moveTo;
    };
    const Case cases[] = {
        {"the open screen", {640, 360}, {740, 360}},
        {"beside the area, sliding onto the ring", {400, 190}, kCentre},
        {"the button lying over the ring", {290, 290}, kCentre},
    };
    for (const Case& c : cases) {
        InputFeed::pointerDown(6, c.down);
        frames(1);
        expectAtRest(c.name);
        InputFeed::pointerMove(6, c.moveTo);
        frames(2);
        expectAtRest(c.name);
        InputFeed::pointerUp(6, c.moveTo);
        frames(1);
    }
    // The button got its press all the same.
    auto* button = GameObject::find("Corner Button")->getComponent<engine::Button>();
    // Ignoring the touch is not enough: the button on top must receive it as an ordinary press.
    InputFeed::pointerDown(6, {290, 290});
    frames(1);
    EXPECT_TRUE(button->isPressed());
    InputFeed::pointerUp(6, {290, 290});
    frames(1);
}

TEST_F(JoystickTest, ASecondFingerDoesNotTakeItFromTheFirst) {
    InputFeed::pointerDown(1, kCentre + vec2(55, 0));
    frames(1);
    const int first = stick_->fingerId();
    InputFeed::pointerDown(2, kCentre + vec2(0, 55));
    frames(1);
    EXPECT_EQ(stick_->fingerId(), first);
    expectAt({0.5f, 0}, "first finger");
    // The second finger is still down within the ring at this point, yet the joystick goes to
    // rest, because a touch is taken only when it begins.
    InputFeed::pointerUp(1, kCentre + vec2(55, 0));
    frames(1);
    expectAtRest("the second finger began while the first held it, so it does not take over");
    InputFeed::pointerUp(2, kCentre);
    frames(1);
}

// Two keys at right angles give (1, 1) scaled to length 1, so a diagonal push is no stronger than
// a straight one. Opposite keys cancel out.
TEST_F(JoystickTest, KeysPushItInTheirDirectionNormalised) {
    struct Case {
        std::vector<Key> keys;
        vec2 axes;
    };
    const float d = 0.70711f;
    const Case cases[] = {
        {{Key::W}, {0, 1}},         {{Key::S}, {0, -1}},
        {{Key::A}, {-1, 0}},        {{Key::D}, {1, 0}},
        {{Key::Up}, {0, 1}},        {{Key::Left}, {-1, 0}},
        {{Key::W, Key::D}, {d, d}}, {{Key::Down, Key::A}, {-d, -d}},
        {{Key::A, Key::D}, {0, 0}},
    };
    for (const Case& c : cases) {
        std::string name;
        for (Key k : c.keys)
            name += std::string(engine::keyName(k)) + " ";
        for (Key k : c.keys)
            InputFeed::key(k, true);
        frames(1);
        // With A and D both held the axes are zero, and the joystick counts as not dragged
        // although keys are down.
        EXPECT_EQ(Joystick::dragging, c.axes != vec2(0.0f)) << name;
        EXPECT_EQ(stick_->fingerId(), -1) << name;
        expectAt(c.axes, name);
        for (Key k : c.keys)
            InputFeed::key(k, false);
        frames(1);
        expectAtRest(name);
    }
}

// A push shorter than 1 passes through unchanged, as (0.3, 0.4) does with its length of 0.5. The
// pair (0.9, 0.9) has length 1.27 and is cut back to 1.
TEST_F(JoystickTest, APadsLeftStickPushesItByHowFarItIsPushed) {
    struct Case {
        vec2 stick, axes;
    };
    const Case cases[] = {
        {{0.5f, 0}, {0.5f, 0}},
        {{0, -0.25f}, {0, -0.25f}},
        {{0.3f, 0.4f}, {0.3f, 0.4f}},
        {{0.9f, 0.9f}, {0.70711f, 0.70711f}},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.stick.x) + ", " + std::to_string(c.stick.y);
        InputFeed::axis("Horizontal", c.stick.x);
        InputFeed::axis("Vertical", c.stick.y);
        frames(1);
        EXPECT_TRUE(Joystick::dragging) << name;
        expectAt(c.axes, name);
        InputFeed::axis("Horizontal", 0.0f);
        InputFeed::axis("Vertical", 0.0f);
        frames(1);
        expectAtRest(name);
    }
}

// The two are not added together: with D held and the finger straight up, x stays 0 rather than
// becoming 1.
TEST_F(JoystickTest, AFingerOnItWinsOverTheKeys) {
    InputFeed::key(Key::D, true);
    InputFeed::pointerDown(3, kCentre + vec2(0, 110));
    frames(1);
    expectAt({0, 1}, "finger up, D held");
    InputFeed::pointerUp(3, kCentre + vec2(0, 110));
    frames(1);
    // The keys take over in the very frame the finger lifts, with no frame at rest in between, so
    // dragging stays true.
    expectAt({1, 0}, "the keys again once the finger lifts");
    EXPECT_TRUE(Joystick::dragging);
    InputFeed::key(Key::D, false);
    frames(1);
    expectAtRest("all let go");
}

// The walkers read the axes in their fixed steps, which run before Update: a key let go must stop
// them in the very frame it is let go.
TEST_F(JoystickTest, FixedStepsSeeThisFramesPush) {
    auto* reader = engine_.findObjectOfType<StickReader>();
    const float step = 0.025f; // one fixed step a frame
    InputFeed::key(Key::W, true);
    // The value is read after a single frame, so the joystick must publish its axes before that
    // frame's fixed step. Publishing later would leave the reader one frame behind, still moving
    // after the key was let go.
    engine_.frame(step);
    EXPECT_EQ(reader->lastFixed, vec2(0, 1));
    InputFeed::key(Key::W, false);
    engine_.frame(step);
    EXPECT_EQ(reader->lastFixed, vec2(0, 0));
}

TEST_F(JoystickTest, HidingItWithAThumbOnItLetsGo) {
    InputFeed::pointerDown(1, kCentre + vec2(0, 80));
    frames(1);
    ASSERT_TRUE(Joystick::dragging);
    stick_->gameObject().setActive(false);
    // Checked with no frame run since the hiding, so deactivation itself has to clear the flag,
    // the finger and the published axes.
    expectAtRest("hidden");
    stick_->gameObject().setActive(true);
    frames(2);
    expectAtRest("shown again: the held finger did not begin on it");
    InputFeed::pointerUp(1, kCentre);
    frames(1);
}

struct ScriptRun {
    int code;
    std::string out, err;
};

// Both output streams are captured, so a test can tell what the script printed from what it
// reported as an error.
ScriptRun runScript(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    engine::CommandRunner runner(out, err);
    const int code = runner.runScript(in);
    return {code, out.str(), err.str()};
}

TEST_F(JoystickTest, TheJoystickCommandDragsItThroughATouchOnTheRing) {
    // The script has no line that runs frames, so a joystick command must have taken effect before
    // the next expect is read. Commands without a release between them move the same touch, which
    // is why the finger id stays 0.
    const ScriptRun r = runScript(R"(joystick 0 1
expect Joystick.dragging == true
expect Joystick.horizontal == 0
expect Joystick.vertical == 1
expect Joystick.fingerId == 0
joystick -0.5 0.25
expect Joystick.horizontal == -0.5
expect Joystick.vertical == 0.25
expect Joystick.fingerId == 0
joystick 1 1
expect Joystick.horizontal == 0.70711
expect Joystick.vertical == 0.70711
joystick release
expect Joystick.dragging == false
expect Joystick.vertical == 0
expect Joystick.fingerId == -1
joystick 0.3 -0.4
expect Joystick.horizontal == 0.3
expect Joystick.vertical == -0.4
joystick release
)");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // Expectations that hold print nothing, so output here would mean that something else had
    // written to the stream.
    EXPECT_EQ(r.out, "");
    expectAtRest("released by the script");
}

// Each case applies a hindrance, checks the failure, then undoes it and runs the command again,
// which shows that the hindrance was the cause.
TEST_F(JoystickTest, TheJoystickCommandFailsClearlyWhenTheJoystickCannotTakeTheTouch) {
    engine::RectTransform* cover = GameObject::find("Corner Button")->getComponent<engine::RectTransform>();
    struct Case {
        const char* name;
        std::function<void(bool)> hinder; // true hinders, false undoes it
        const char* message;
    };
    const Case cases[] = {
        {"hidden", [&](bool on) { stick_->gameObject().setActive(!on); },
         "there is no on-screen joystick in this scene"},
        {"covered by the button",
         [&](bool on) {
             // The enlarged button spans 0 to 400 both ways and so hides the whole joystick area.
             // The pixel in the message is the ring's top, 190 + 110 = 300, where a full push
             // upwards lands.
             cover->setAnchoredPosition(on ? vec2(0, 0) : vec2(270, 270));
             cover->setSizeDelta(on ? vec2(400, 400) : vec2(60, 60));
         },
         "the joystick did not take the touch at pixel (190, 300)"},
    };
    for (const Case& c : cases) {
        c.hinder(true);
        // The bad command sits between two echoes: the first must print, and the script must stop
        // with code 2 before the last.
        const ScriptRun r = runScript("echo first\njoystick 0 1\necho never\n");
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(r.out, "first\n") << c.name;
        EXPECT_NE(r.err.find("ERROR line 2: joystick: "), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        frames(1);
        // A failed command must not leave its touch held, or the next test of the joystick would
        // start with a finger already down.
        expectAtRest(c.name);
        c.hinder(false);
        const ScriptRun again = runScript("joystick 0 1\nexpect Joystick.vertical == 1\njoystick release\n");
        EXPECT_EQ(again.code, 0) << c.name << ": " << again.out << again.err;
    }
}

} // namespace
