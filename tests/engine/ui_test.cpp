/*
 * Drives the interface through a running Engine and checks layout, touches, drawing and the access
 * by name that the console uses. A test builds a canvas and widgets with the fixture's helpers,
 * feeds fingers through InputFeed, runs frames so that they take effect, and then reads the result
 * from a UiProbe, the widgets or the list made by Draw2D::produce. Screen and input state are
 * process-wide, so the fixture resets the one and releases the other around each test. Screen
 * coordinates are pixels from the lower-left corner, on a 1280x720 screen unless a test changes
 * it, so the centre is usually (640, 360).
 */
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FilledImage.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

// A receiver for button bindings, reached by name through the registry as the game's own classes are.
class UiProbe final : public Behaviour {
public:
    int clicks = 0;
    // Filled in call order, so a test can check the order of bindings as well as their arguments.
    std::vector<int> arguments;
    void Clicked() { ++clicks; }
    void ClickedWith(int n) { arguments.push_back(n); }
};

// Bindings find the operations by these strings at run time. A name changed on one side only still
// compiles and shows up only as a logged failure when the button is clicked.
DT_REGISTER(UiProbe, engine::Behaviour) {
    c.field("clicks", &UiProbe::clicks)
        .op("Clicked", &UiProbe::Clicked)
        .op("ClickedWith", &UiProbe::ClickedWith);
}

namespace {

constexpr float kDt = 1.0f / 60.0f;

::testing::AssertionResult sameRect(const Rect& got, const Rect& want) {
    // A thousandth of a pixel absorbs the rounding of scaled coordinates without hiding a real
    // layout error.
    const float eps = 1e-3f;
    if (std::abs(got.x - want.x) < eps && std::abs(got.y - want.y) < eps &&
        std::abs(got.width - want.width) < eps && std::abs(got.height - want.height) < eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.x << ", " << got.y << ", " << got.width << ", " << got.height << "), want ("
           << want.x << ", " << want.y << ", " << want.width << ", " << want.height << ")";
}

// The helpers are public because the setup functions in the table of touch cases are plain lambdas
// that receive the fixture and call them from outside.
class UiTest : public ::testing::Test {
public:
    void SetUp() override {
        Screen::reset();
        // Input state is process-wide: drop any finger an earlier test left down.
        InputFeed::releaseAll();
        // Runs the release through the engine now, so that its effects are over before the test
        // builds anything.
        engine.frame(kDt);
        engine.frame(kDt);
    }
    // A size or safe area set by a test would otherwise reach the next test in the process,
    // including one that does not use this fixture.
    void TearDown() override { Screen::reset(); }

    Canvas* makeCanvas(const std::string& name, int sortingOrder = 0) {
        auto* go = GameObject::create(name);
        auto* c = go->addComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // Creates an object under the parent's transform and places it in canvas units. A test that
    // leaves the anchors alone gets a position measured from the parent's centre, with y pointing
    // up.
    template <class T>
    T* widget(const std::string& name, Component& parent, glm::vec2 position, glm::vec2 size) {
        auto* go = GameObject::create(name, &parent.transform());
        auto* w = go->addComponent<T>();
        // Fetched after T has been added and not created here, so T must be a component whose
        // object ends up with a RectTransform; otherwise rt is null.
        auto* rt = go->getComponent<RectTransform>();
        rt->setAnchoredPosition(position);
        rt->setSizeDelta(size);
        return w;
    }
    // A 200x100 button centred at `centre` (canvas units, from the screen's centre) that calls Clicked.
    Button* makeButton(Component& parent, glm::vec2 centre, UiProbe& probe) {
        auto* image = widget<Image>("Button", parent, centre, {200.0f, 100.0f});
        auto* b = image->gameObject().addComponent<Button>();
        // A binding names the object, the component class, the operation and an argument, which is
        // empty here because Clicked takes none. Tests append further bindings behind this one.
        b->onClick.push_back({&probe.gameObject(), "UiProbe", "Clicked", {}});
        return b;
    }
    UiProbe& makeProbe() { return *GameObject::create("Probe")->addComponent<UiProbe>(); }

    // Down and up each get a frame of their own, so the button sees a press and then a release.
    // One more frame follows with no new input.
    void tap(glm::vec2 at) {
        InputFeed::pointerDown(1, at);
        engine.frame(kDt);
        InputFeed::pointerUp(1, at);
        engine.frame(kDt);
        engine.frame(kDt);
    }

    // Builds the draw list from the current state and copies out the quads, so no frame is needed
    // after changing a widget. Text commands are skipped: an index here is not an index into the
    // full list.
    std::vector<Quad2D> quads() {
        std::vector<Quad2D> out;
        for (auto& cmd : Draw2D::produce())
            if (auto* q = std::get_if<Quad2D>(&cmd)) out.push_back(*q);
        return out;
    }

    // GoogleTest makes a new fixture for each test, so each one starts with an engine of its own.
    Engine engine;
};

// ---------------------------------------------------------------------------------------------------
// Layout rectangles.

struct RectCase {
    const char* name;
    glm::ivec2 screen;
    // Null leaves the canvas with its default scaling.
    std::function<void(Canvas&)> scaler;
    // Builds the hierarchy under the canvas and returns the rectangle to check.
    std::function<RectTransform&(Canvas&)> build;
    Rect wantScreen;
    // In canvas units, before scaling: with a canvas scale of 2, a size of 100x50 here goes with
    // 200x100 pixels in wantScreen.
    glm::vec2 wantLocalSize;
};

// Adding the Image gives the object its RectTransform. The anchors and pivot stay at their
// defaults, which the cases below take to be the centre.
RectTransform& child(Component& parent, const char* name = "Child") {
    auto* go = GameObject::create(name, &parent.transform());
    return *go->addComponent<Image>()->gameObject().getComponent<RectTransform>();
}

TEST_F(UiTest, RectanglesResolveFromAnchorsOffsetsPivotAndScale) {
    const std::vector<RectCase> cases = {
        {"stretched with insets",
         {1280, 720},
         nullptr,
         [](Canvas& c) -> RectTransform& {
             auto& r = child(c);
             r.setAnchors({0, 0}, {1, 1});
             // Offsets count from the anchored edges, so insets at the right and top are negative.
             // The width is 1280 - 10 - 30 = 1240 and the height 720 - 20 - 40 = 660.
             r.setOffsetMin({10, 20});
             r.setOffsetMax({-30, -40});
             return r;
         },
         {10, 20, 1240, 660},
         {1240, 660}},
        {"upper-right corner",
         {1280, 720},
         nullptr,
         [](Canvas& c) -> RectTransform& {
             auto& r = child(c);
             r.setAnchors({1, 1}, {1, 1});
             // With the pivot at the upper-right corner, the position places that corner at (1270,
             // 710). Taking off the size gives a lower-left corner of (1070, 610).
             r.setPivot({1, 1});
             r.setAnchoredPosition({-10, -10});
             r.setSizeDelta({200, 100});
             return r;
         },
         {1070, 610, 200, 100},
         {200, 100}},
        {"centred, pivot at its lower-left",
         {1280, 720},
         nullptr,
         [](Canvas& c) -> RectTransform& {
             auto& r = child(c);
             // The anchors stay at the centre, so the lower-left corner itself lands at (640 + 5,
             // 360 - 5).
             r.setPivot({0, 0});
             r.setAnchoredPosition({5, -5});
             r.setSizeDelta({100, 50});
             return r;
         },
         {645, 355, 100, 50},
         {100, 50}},
        {"nested in a lower-left panel",
         {1280, 720},
         nullptr,
         [](Canvas& c) -> RectTransform& {
             auto& panel = child(c, "Panel");
             panel.setAnchors({0, 0}, {0, 0});
             panel.setPivot({0, 0});
             panel.setAnchoredPosition({100, 100});
             panel.setSizeDelta({400, 200});
             // The insets count from the panel and not from the screen: the corner is 100 + 10 in
             // both directions, and the size is 400 - 20 by 200 - 30.
             auto& r = child(panel, "Inner");
             r.stretchToParent();
             r.setOffsetMin({10, 10});
             r.setOffsetMax({-10, -20});
             return r;
         },
         {110, 110, 380, 170},
         {380, 170}},
        {"canvas scaled by the screen's width",
         {2560, 1440},
         [](Canvas& c) {
             // The screen is twice as wide as the reference, so the scale is 2 and the offset (10,
             // 20) becomes (20, 40) in pixels.
             c.referenceResolution = {1280, 720};
         },
         [](Canvas& c) -> RectTransform& {
             auto& r = child(c);
             r.setAnchors({0, 0}, {0, 0});
             r.setPivot({0, 0});
             r.setAnchoredPosition({10, 20});
             r.setSizeDelta({100, 50});
             return r;
         },
         {20, 40, 200, 100},
         {100, 50}},
        {"canvas matching the screen's height",
         {1000, 1440},
         [](Canvas& c) { c.matchWidthOrHeight = 1.0f; },
         [](Canvas& c) -> RectTransform& {
             // Only the height counts here: 1440 / 720 gives a scale of 2, so the canvas is 1000 /
             // 2 = 500 units wide. The bar is 50 units or 100 pixels high and starts at 1440 - 100
             // = 1340.
             auto& r = child(c);
             r.setAnchors({0, 1}, {1, 1}); // a top bar across the whole width
             r.setPivot({0.5f, 1});
             r.setSizeDelta({0, 50});
             return r;
         },
         {0, 1340, 1000, 100},
         {500, 50}},
        {"scaled object about its pivot",
         {1280, 720},
         nullptr,
         [](Canvas& c) -> RectTransform& {
             auto& r = child(c);
             r.setSizeDelta({100, 100});
             // Doubling about the centre pivot moves the corner from (590, 310) to (540, 260). The
             // local rectangle keeps its 100x100, because scale is not part of the size.
             r.transform().setLocalScale({2, 2, 1});
             return r;
         },
         {540, 260, 200, 200},
         {100, 100}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Screen::setSize(tc.screen.x, tc.screen.y);
        Canvas* canvas = makeCanvas(std::string("Canvas ") + tc.name);
        if (tc.scaler) tc.scaler(*canvas);
        RectTransform& r = tc.build(*canvas);
        EXPECT_TRUE(sameRect(r.screenRect(), tc.wantScreen));
        const Rect local = r.rect();
        EXPECT_NEAR(local.width, tc.wantLocalSize.x, 1e-3f);
        EXPECT_NEAR(local.height, tc.wantLocalSize.y, 1e-3f);
        // The local rectangle is measured from the pivot: a width of 100 with the pivot at 0.5
        // starts at -50, and with the pivot at 0 it starts at 0.
        EXPECT_NEAR(local.x, -r.pivot().x * local.width, 1e-3f);
        // The canvas itself covers the screen whatever its scale.
        EXPECT_TRUE(sameRect(canvas->rectTransform().screenRect(),
                             Rect{0, 0, float(tc.screen.x), float(tc.screen.y)}));
        destroy(canvas->gameObject());
        engine.frame(kDt);
    }
}

TEST_F(UiTest, OffsetsSizeAndPositionStayConsistent) {
    auto* canvas = makeCanvas("Canvas");
    RectTransform& r = child(*canvas);
    r.setPivot({0.25f, 0.5f});
    r.setAnchoredPosition({40, 10});
    r.setSizeDelta({200, 60});
    // The lower-left offset is the position minus pivot times size: 40 - 0.25 * 200 = -10 and 10 -
    // 0.5 * 60 = -20. Adding the size gives the upper-right one, (190, 40).
    EXPECT_EQ(r.offsetMin(), glm::vec2(-10, -20));
    EXPECT_EQ(r.offsetMax(), glm::vec2(190, 40));

    r.setOffsetMin({0, 0}); // keeps the upper-right corner
    EXPECT_EQ(r.offsetMax(), glm::vec2(190, 40));
    EXPECT_EQ(r.sizeDelta(), glm::vec2(190, 40));
    // The position has to move with the new size to hold both corners: 0.25 * 190 = 47.5 and 0.5 *
    // 40 = 20.
    EXPECT_EQ(r.anchoredPosition(), glm::vec2(47.5f, 20));

    r.setOffsetMax({100, 100}); // keeps the lower-left corner
    EXPECT_EQ(r.offsetMin(), glm::vec2(0, 0));
    EXPECT_EQ(r.sizeDelta(), glm::vec2(100, 100));
    EXPECT_TRUE(sameRect(r.screenRect(), Rect{640, 360, 100, 100}));

    // The console reaches the same values by name.
    const ClassInfo* cls = Registry::instance().find("RectTransform");
    ASSERT_NE(cls, nullptr);
    for (const char* name : {"anchoredPosition", "sizeDelta", "offsetMin", "offsetMax"}) {
        SCOPED_TRACE(name);
        const FieldInfo* f = cls->findField(name);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->readOnly());
    }
    // Setting by name must do the same work as setOffsetMin. The upper-right corner stays at (100,
    // 100) from the centre, so the result is 150 wide and high and starts at (590, 310).
    cls->findField("offsetMin")->set(cls->fromObject(&r), Value(glm::vec2(-50, -50)));
    EXPECT_TRUE(sameRect(r.screenRect(), Rect{590, 310, 150, 150}));
}

// ---------------------------------------------------------------------------------------------------
// Touches on buttons.

enum class Gesture { TapCentre, TapOutside, DragOff, DragOffAndBack };

// The setup runs after the button has been built, so a widget it adds to the same canvas is a
// later sibling and lies on top. Null means the plain scene.
struct HitCase {
    const char* name;
    std::function<void(UiTest&, Canvas&, Button&)> setup;
    Gesture gesture;
    int wantClicks;
};

TEST_F(UiTest, ATouchClicksOnceOnlyWhenItBeginsAndEndsOnAnInteractableUncoveredButton) {
    const glm::vec2 centre{640 + 300, 360 + 100}; // screen pixels of the button's centre
    const std::vector<HitCase> cases = {
        {"tap at the centre", nullptr, Gesture::TapCentre, 1},
        {"tap outside", nullptr, Gesture::TapOutside, 0},
        {"dragged off before lifting", nullptr, Gesture::DragOff, 0},
        {"dragged off and back", nullptr, Gesture::DragOffAndBack, 0},
        {"not interactable", [](UiTest&, Canvas&, Button& b) { b.interactable = false; }, Gesture::TapCentre,
         0},
        {"button component disabled", [](UiTest&, Canvas&, Button& b) { b.setEnabled(false); },
         Gesture::TapCentre, 0},
        {"object hidden", [](UiTest&, Canvas&, Button& b) { b.gameObject().setActive(false); },
         Gesture::TapCentre, 0},
        {"covered by a later sibling",
         [](UiTest& t, Canvas& c, Button&) {
             // A cover only has to contain the tapped point, not the whole button, so 50x50 over
             // the button's centre is enough.
             t.widget<Image>("Cover", c, {300, 100}, {50, 50});
         },
         Gesture::TapCentre, 0},
        {"covered by a higher canvas",
         [](UiTest& t, Canvas&, Button&) {
             auto& self = t;
             // Order 10 puts this canvas above the button's, which has order 0. The name lets the
             // loop find it again for removal.
             Canvas* top = self.makeCanvas("Top", 10);
             self.widget<Image>("Cover", *top, {300, 100}, {50, 50});
         },
         Gesture::TapCentre, 0},
        {"under a cover that lets touches through",
         [](UiTest& t, Canvas& c, Button&) {
             t.widget<Image>("Cover", c, {300, 100}, {50, 50})->raycastTarget = false;
         },
         Gesture::TapCentre, 1},
        {"under a higher canvas whose group lets touches through",
         [](UiTest& t, Canvas&, Button&) {
             auto& self = t;
             Canvas* top = self.makeCanvas("Top", 10);
             // The group sits on the canvas object and has to act on the image below it, which
             // still has its own raycastTarget untouched.
             top->gameObject().addComponent<CanvasGroup>()->blocksRaycasts = false;
             self.widget<Image>("Cover", *top, {300, 100}, {50, 50});
         },
         Gesture::TapCentre, 1},
        {"button in a group that is not interactable",
         [](UiTest&, Canvas& c, Button&) {
             // Here too the group is on an ancestor: the button's own interactable flag stays true
             // and the click must still be refused.
             c.gameObject().addComponent<CanvasGroup>()->interactable = false;
         },
         Gesture::TapCentre, 0},
        {"touch lands on the button's label",
         [](UiTest& t, Canvas&, Button& b) {
             // The label is the topmost widget at this point, so the touch has to find its way
             // from the label up to the button that contains it.
             auto* label = t.widget<Text>("Label", b, {0, 0}, {120, 40});
             label->text = "Start";
         },
         Gesture::TapCentre, 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        UiProbe& probe = makeProbe();
        Canvas* canvas = makeCanvas("Canvas");
        Button* button = makeButton(*canvas, {300, 100}, probe);
        if (tc.setup) tc.setup(*this, *canvas, *button);
        engine.frame(kDt);

        // The button reaches 100 pixels to each side of its centre, so 150 is clearly off it while
        // still on the screen.
        const glm::vec2 away = centre + glm::vec2(150, 0);
        switch (tc.gesture) {
        case Gesture::TapCentre:
            tap(centre);
            break;
        case Gesture::TapOutside:
            tap(away);
            break;
        case Gesture::DragOff:
        case Gesture::DragOffAndBack: {
            // Leaving the button ends the press for good. Coming back to the centre before lifting
            // is expected to give no click, although the touch both began and ended on the button.
            InputFeed::pointerDown(1, centre);
            engine.frame(kDt);
            EXPECT_TRUE(button->isPressed());
            InputFeed::pointerMove(1, away);
            engine.frame(kDt);
            EXPECT_FALSE(button->isPressed());
            // For DragOff the second move repeats the position away from the button, so both
            // gestures run the same number of frames.
            const glm::vec2 end = tc.gesture == Gesture::DragOff ? away : centre;
            InputFeed::pointerMove(1, end);
            engine.frame(kDt);
            InputFeed::pointerUp(1, end);
            engine.frame(kDt);
            engine.frame(kDt);
            break;
        }
        }
        EXPECT_EQ(probe.clicks, tc.wantClicks);

        // Later rows build objects with the same names at the same place, so everything from this
        // row has to go first. "Top" exists only in some rows and is therefore looked up.
        for (auto* go : {&probe.gameObject(), &canvas->gameObject()})
            destroy(*go);
        if (auto* top = GameObject::find("Top")) destroy(*top);
        engine.frame(kDt);
    }
}

TEST_F(UiTest, AnInterfaceBuiltBeforeAnyInputStillSeesTheFramesTouches) {
    // A fresh engine in which the canvas comes first: its touch handling must still run after the
    // queued input is applied, or a tap would be seen a frame late and lost.
    Engine fresh;
    UiProbe& probe = *GameObject::create("Probe")->addComponent<UiProbe>();
    Canvas* canvas = makeCanvas("Canvas");
    makeButton(*canvas, {0, 0}, probe);
    fresh.frame(kDt);
    InputFeed::pointerDown(3, {640, 360});
    fresh.frame(kDt);
    // The id is asked from Input and not assumed to equal the 3 that was handed to InputFeed.
    EXPECT_TRUE(UI::isPointerOverUI(Input::getTouch(0).fingerId));
    InputFeed::pointerUp(3, {640, 360});
    fresh.frame(kDt);
    EXPECT_EQ(probe.clicks, 1);
    // A further frame without new input must not deliver the same click again.
    fresh.frame(kDt);
    EXPECT_EQ(probe.clicks, 1);
}

TEST_F(UiTest, AClickRunsEveryBindingOnceWithItsArgumentAndNamesAnUnknownOperation) {
    UiProbe& probe = makeProbe();
    Canvas* canvas = makeCanvas("Canvas");
    Button* button = makeButton(*canvas, {0, 0}, probe);
    // The name is set so that the log can be searched for it: the message about a failed binding
    // has to say which button it belongs to.
    button->gameObject().setName("StartButton");
    button->onClick.push_back({&probe.gameObject(), "UiProbe", "ClickedWith", Value(7)});
    button->onClick.push_back(
        {&probe.gameObject(), "", "ClickedWith", Value(9)}); // any component that has it
    // No such operation is registered. It must be logged without stopping anything else, so the
    // other bindings and the listener are still expected to run once.
    button->onClick.push_back({&probe.gameObject(), "UiProbe", "EnterLevl", {}});
    int listened = 0;
    button->addListener([&] { ++listened; });
    engine.frame(kDt);

    const std::size_t logStart = Debug::lines().size();
    tap({640, 360});
    EXPECT_EQ(probe.clicks, 1);
    // 7 before 9 shows that bindings run in the order they were added.
    EXPECT_EQ(probe.arguments, (std::vector<int>{7, 9}));
    EXPECT_EQ(listened, 1);
    EXPECT_TRUE(Debug::contains("EnterLevl", logStart));
    EXPECT_TRUE(Debug::contains("StartButton", logStart));

    // The console's click does what a tap does, and nothing once the button is hidden.
    const ClassInfo* cls = Registry::instance().find("Button");
    ASSERT_NE(cls, nullptr);
    const OperationInfo* click = cls->findOperation("click");
    ASSERT_NE(click, nullptr);
    // Calls the registered operation directly, with no finger and no frame, so the count must
    // change at once.
    click->call(cls->fromObject(button), Value());
    EXPECT_EQ(probe.clicks, 2);
    button->interactable = false;
    click->call(cls->fromObject(button), Value());
    EXPECT_EQ(probe.clicks, 2);
    button->interactable = true;
    // Only the canvas object is switched off; the button's own object is still active, so the
    // check has to consider its ancestors.
    canvas->gameObject().setActive(false);
    click->call(cls->fromObject(button), Value());
    EXPECT_EQ(probe.clicks, 2);
}

TEST_F(UiTest, PointerOverUiFollowsTheFingerAndRaycastFindsTheTopWidget) {
    UiProbe& probe = makeProbe();
    Canvas* canvas = makeCanvas("Canvas");
    Button* button = makeButton(*canvas, {0, 0}, probe);
    auto* label = widget<Text>("Label", *button, {0, 0}, {100, 40});
    engine.frame(kDt);

    EXPECT_FALSE(UI::isPointerOverUI(0));  // no finger down
    InputFeed::pointerDown(5, {640, 360}); // on the label, inside the button
    InputFeed::pointerDown(6, {100, 100}); // on the open screen
    engine.frame(kDt);
    ASSERT_EQ(Input::touchCount(), 2);
    const int onButton = Input::getTouch(0).fingerId, onWorld = Input::getTouch(1).fingerId;
    EXPECT_TRUE(UI::isPointerOverUI(onButton));
    EXPECT_FALSE(UI::isPointerOverUI(onWorld));
    EXPECT_EQ(UI::raycast({640, 360}), label);
    // The label reaches 50 pixels from the centre and the button 100. At 90 to the right the point
    // is past the label but still on the button's image.
    EXPECT_EQ(UI::raycast({640 + 90, 360}), button->targetGraphic.get());
    EXPECT_EQ(UI::raycast({100, 100}), nullptr);

    // This finger went down on the open screen and now moves to 60 right and 20 up from the
    // centre, on the button. The answer follows where the finger is, not where it began.
    InputFeed::pointerMove(6, {700, 380});
    engine.frame(kDt);
    EXPECT_TRUE(UI::isPointerOverUI(onWorld));

    canvas->gameObject().setActive(false);
    // Asked without a frame in between, so the answer must reflect the hidden canvas at once and
    // not the hit found in the last frame.
    EXPECT_FALSE(UI::isPointerOverUI(onButton));
    InputFeed::pointerUp(5, {640, 360});
    InputFeed::pointerUp(6, {700, 380});
    engine.frame(kDt);
    engine.frame(kDt);
    EXPECT_EQ(probe.clicks, 0); // the canvas went away under the finger
}

// ---------------------------------------------------------------------------------------------------
// Widgets.

TEST_F(UiTest, VisibleFollowsEnabledAndEveryAncestorAndIsReadOnlyForTheConsole) {
    Canvas* canvas = makeCanvas("Canvas");
    auto* panel = GameObject::create("Panel", &canvas->transform());
    auto* text = widget<Text>("Text", *panel->addComponent<Image>(), {0, 0}, {10, 10});
    auto* filled = widget<FilledImage>("Fill", *panel->getComponent<Image>(), {0, 0}, {10, 10});
    auto* raw = widget<RawImage>("Raw", *panel->getComponent<Image>(), {0, 0}, {10, 10});
    // Shares its object with the Text, so the two differ only in their own enabled flag.
    auto* button = text->gameObject().addComponent<Button>();
    std::vector<std::pair<Behaviour*, const char*>> widgets = {{text, "Text"},
                                                               {filled, "FilledImage"},
                                                               {raw, "RawImage"},
                                                               {button, "Button"},
                                                               {panel->getComponent<Image>(), "Image"}};

    auto visibleByName = [](Behaviour* w, const char* cls) {
        const ClassInfo* info = Registry::instance().find(cls);
        const FieldInfo* f = info->findField("visible");
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(f && f->readOnly()) << cls;
        return f->get(info->fromObject(w)).as<bool>();
    };
    for (auto& [w, cls] : widgets)
        EXPECT_TRUE(visibleByName(w, cls)) << cls;

    // Disabling one component must not hide another on the same object, so the Button stays
    // visible.
    text->setEnabled(false);
    EXPECT_FALSE(visibleByName(text, "Text"));
    EXPECT_TRUE(visibleByName(button, "Button"));
    text->setEnabled(true);

    // Switches off the farthest ancestor first and the direct parent afterwards. All five widgets
    // must follow both times and come back when the ancestor does.
    canvas->gameObject().setActive(false);
    for (auto& [w, cls] : widgets)
        EXPECT_FALSE(visibleByName(w, cls)) << cls;
    canvas->gameObject().setActive(true);
    panel->setActive(false);
    for (auto& [w, cls] : widgets)
        EXPECT_FALSE(visibleByName(w, cls)) << cls;
    panel->setActive(true);
    for (auto& [w, cls] : widgets)
        EXPECT_TRUE(visibleByName(w, cls)) << cls;
}

TEST_F(UiTest, FillAmountClampsAndCutsTheDrawnBar) {
    Canvas* canvas = makeCanvas("Canvas");
    auto* bar = widget<FilledImage>("Life", *canvas, {0, 0}, {400, 20});
    const ClassInfo* cls = Registry::instance().find("FilledImage");
    const FieldInfo* field = cls->findField("fillAmount");
    ASSERT_NE(field, nullptr);
    const struct {
        float set, want;
    } cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f}, {1.7f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.set);
        bar->setFillAmount(c.set);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.want);
        // Puts a different value in between, so that the clamped result read next comes from the
        // setter by name and is not left over from the call above.
        bar->setFillAmount(0.5f);
        field->set(cls->fromObject(bar), Value(c.set));
        EXPECT_FLOAT_EQ(field->get(cls->fromObject(bar)).as<float>(), c.want);
    }

    // The bar covers x from 440 to 840. A quarter of 400 is 100, so the quad ends at 540, and the
    // texture is cut at 0.25 as well so that the picture is cropped and not squeezed.
    bar->setFillAmount(0.25f);
    auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].min, glm::vec2(440, 350));
    EXPECT_EQ(q[0].max, glm::vec2(540, 370));
    EXPECT_FLOAT_EQ(q[0].uvMax.x, 0.25f);

    // The same 100 pixels now lie against the right edge, from 740 to 840.
    bar->fillOrigin = 1; // from the right
    q = quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].min, glm::vec2(740, 350));
    EXPECT_EQ(q[0].max, glm::vec2(840, 370));

    // A radial fill does not shorten the quad: it keeps its far corner and carries the method and
    // the amount along for drawing.
    bar->fillMethod = FillMethod::Radial360;
    q = quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].fill, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(q[0].fillAmount, 0.25f);
    EXPECT_EQ(q[0].max, glm::vec2(840, 370));
}

TEST_F(UiTest, CanvasesDrawBySortingOrderAndTreesParentFirstWithGroupAlpha) {
    Screen::setSize(2560, 1440); // scale factor 2 for the default reference resolution
    // The higher canvas is made first, so drawing in order of creation would fail the checks
    // below.
    Canvas* high = makeCanvas("High", 5);
    Canvas* low = makeCanvas("Low", 1);

    auto* hud = widget<Image>("Hud", *high, {0, 0}, {100, 100});
    hud->colour = {1, 0, 0, 1};

    auto* panel = widget<Image>("Panel", *low, {0, 0}, {600, 400});
    panel->colour = {1, 1, 1, 0.8f};
    auto* group = panel->gameObject().addComponent<CanvasGroup>();
    group->alpha = 0.5f;
    auto* first = widget<Image>("First", *panel, {-100, 0}, {50, 50});
    auto* title = widget<Text>("Title", *first, {0, 0}, {200, 40});
    title->text = "Mission complete";
    title->fontSize = 20;
    title->alignment = TextAnchor::LowerRight;
    auto* second = widget<Image>("Second", *panel, {100, 0}, {50, 50});
    second->gameObject().addComponent<CanvasGroup>()->alpha = 0.5f;
    // Two ways of not drawing are compared: an inactive object drops out with whatever is below
    // it, while a disabled Image leaves only itself out.
    auto* hidden = widget<Image>("Hidden", *panel, {0, 0}, {10, 10});
    hidden->gameObject().setActive(false);
    auto* off = widget<Image>("Off", *panel, {0, 0}, {10, 10});
    off->setEnabled(false);
    auto* offChild =
        widget<Image>("UnderOff", *off, {0, 0}, {10, 10}); // a disabled parent still lets it draw
    offChild->colour = {0, 1, 0, 1};

    const auto& list = Draw2D::produce();
    // Six commands remain: four under the panel besides the panel itself, and the Hud. "Hidden"
    // and "Off" add none.
    ASSERT_EQ(list.size(), 6u);
    // Both at() and std::get throw on a wrong index or kind, so a changed order ends the test
    // instead of reading the wrong command.
    auto quadAt = [&](std::size_t i) { return std::get<Quad2D>(list.at(i)); };
    // Low canvas: panel, its first child and that child's label, the second child, the enabled grandchild.
    EXPECT_NEAR(quadAt(0).colour.a, 0.4f, 1e-6f);
    // At scale 2 the panel of 600x400 units is 1200x800 pixels around (1280, 720), so its corner
    // lies 600 and 400 away. Its alpha is its own 0.8 times the group's 0.5.
    EXPECT_EQ(quadAt(0).min, glm::vec2(1280 - 600, 720 - 400));
    EXPECT_EQ(quadAt(1).min, glm::vec2(1280 - 200 - 50, 720 - 50));
    // The alpha in the panel's colour is not inherited. Only the group's 0.5 reaches the child.
    EXPECT_NEAR(quadAt(1).colour.a, 0.5f, 1e-6f);
    ASSERT_TRUE(std::holds_alternative<Text2D>(list[2]));
    const auto& text = std::get<Text2D>(list[2]);
    EXPECT_EQ(text.text, "Mission complete");
    // The font size scales with the canvas: 20 * 2.
    EXPECT_FLOAT_EQ(text.size, 40.0f);
    EXPECT_EQ(text.horizontal, TextAlign::End);
    EXPECT_EQ(text.vertical, TextAlign::End);
    // The label is 400x80 pixels around its parent's centre, which lies 200 left of the screen's,
    // hence 200 twice.
    EXPECT_EQ(text.min, glm::vec2(1280 - 200 - 200, 720 - 40));
    EXPECT_NEAR(text.colour.a, 0.5f, 1e-6f);
    EXPECT_EQ(quadAt(3).min, glm::vec2(1280 + 200 - 50, 720 - 50));
    // Nested groups multiply: 0.5 from the panel's group times 0.5 from its own.
    EXPECT_NEAR(quadAt(3).colour.a, 0.25f, 1e-6f);
    EXPECT_EQ(quadAt(4).colour, glm::vec4(0, 1, 0, 0.5f));
    // High canvas last, on top.
    EXPECT_EQ(quadAt(5).colour, glm::vec4(1, 0, 0, 1));

    // The canvas order follows a changed sorting order.
    high->sortingOrder = 0;
    // With order 0 the High canvas now lies below Low, which has 1, so its red quad moves from
    // last to first.
    const auto& reordered = Draw2D::produce();
    ASSERT_EQ(reordered.size(), 6u);
    EXPECT_EQ(std::get<Quad2D>(reordered[0]).colour, glm::vec4(1, 0, 0, 1));

    // A panel faded out draws nothing below it.
    group->alpha = 0.0f;
    const auto& faded = Draw2D::produce();
    ASSERT_EQ(faded.size(), 1u);
    EXPECT_EQ(std::get<Quad2D>(faded[0]).colour, glm::vec4(1, 0, 0, 1));

    // A disabled canvas draws nothing.
    high->setEnabled(false);
    // The Low canvas is still faded to 0, so with High disabled nothing is left to draw.
    EXPECT_TRUE(Draw2D::produce().empty());
}

TEST_F(UiTest, ButtonTintsItsTargetGraphicByState) {
    UiProbe& probe = makeProbe();
    Canvas* canvas = makeCanvas("Canvas");
    Button* button = makeButton(*canvas, {0, 0}, probe);
    auto* image = button->targetGraphic.get();
    ASSERT_NE(image, nullptr);
    // A colour other than white, so that multiplying by the tint can be told apart from replacing
    // the colour with it.
    image->colour = {1, 1, 0.5f, 1};
    EXPECT_EQ(quads().at(0).colour, glm::vec4(1, 1, 0.5f, 1));

    InputFeed::pointerDown(1, {640, 360});
    engine.frame(kDt);
    EXPECT_EQ(quads().at(0).colour, glm::vec4(1, 1, 0.5f, 1) * button->pressedColour);
    InputFeed::pointerUp(1, {640, 360});
    engine.frame(kDt);
    engine.frame(kDt);
    // The tint must not remain in the image's colour after the release.
    EXPECT_EQ(quads().at(0).colour, glm::vec4(1, 1, 0.5f, 1));

    button->interactable = false;
    // No frame runs after the flag changes: the tint is worked out when the list is produced.
    EXPECT_EQ(quads().at(0).colour, glm::vec4(1, 1, 0.5f, 1) * button->disabledColour);
}

TEST_F(UiTest, ImagesAndRawImagesCarryTheirPictures) {
    Canvas* canvas = makeCanvas("Canvas");
    auto* icon = widget<Image>("Icon", *canvas, {0, 0}, {200, 100});
    icon->sprite = Texture::solid(0xffffffffu, "icon");
    auto* raw = widget<RawImage>("Picture", *canvas, {0, 0}, {64, 64});
    raw->texture = Texture::solid(0xff00ffffu, "web");
    raw->uvRect = Rect{0.25f, 0.5f, 0.5f, 0.5f};

    auto q = quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].texture, icon->sprite);
    EXPECT_EQ(q[0].max - q[0].min, glm::vec2(200, 100));
    EXPECT_EQ(q[1].texture, raw->texture);
    EXPECT_EQ(q[1].uvMin, glm::vec2(0.25f, 0.5f));
    // uvRect holds a corner and a size, so the far corner is their sum: 0.25 + 0.5 and 0.5 + 0.5.
    EXPECT_EQ(q[1].uvMax, glm::vec2(0.75f, 1.0f));

    icon->preserveAspect = true; // a square picture in a wide rectangle stays square, centred
    q = quads();
    // The largest square that fits into 200x100 is 100x100, so it runs 50 pixels to each side of
    // the centre (640, 360).
    EXPECT_EQ(q[0].min, glm::vec2(590, 310));
    EXPECT_EQ(q[0].max, glm::vec2(690, 410));
}

// ---------------------------------------------------------------------------------------------------
// Screen.

TEST_F(UiTest, ScreenSizeAndSafeAreaAreSettableAndReadByName) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1280, 720}));

    Screen::setSize(1920, 1080); // no insets yet: the safe area follows the screen
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));

    Screen::setSafeArea(Rect{100, 0, 1820, 1080}); // a notch on the left
    EXPECT_EQ(Screen::safeArea().xMin(), 100);
    EXPECT_EQ(Screen::safeArea().xMax(), 1920);
    Screen::setSize(2000, 1000); // insets stay where the platform put them
    // Once set, the safe area is no longer derived from the size. It even stays 1080 high on a
    // screen of 1000.
    EXPECT_EQ(Screen::safeArea(), (Rect{100, 0, 1820, 1080}));

    const ClassInfo* cls = Registry::instance().find("Screen");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->findStatic("width")->get().as<int>(), 2000);
    EXPECT_EQ(cls->findStatic("height")->get().as<int>(), 1000);
    const StaticInfo* safe = cls->findStatic("safeArea");
    ASSERT_NE(safe, nullptr);
    const Cursor cur = safe->cursor();
    // The cursor holds an untyped pointer, so the cast has to name the real type of the registered
    // static.
    EXPECT_EQ(static_cast<const Rect*>(cur.ptr)->x, 100.0f);

    // A canvas follows the new size at once.
    Canvas* canvas = makeCanvas("Canvas");
    // No frame has run since the size changed, so the layout has to be worked out when it is asked
    // for.
    EXPECT_TRUE(sameRect(canvas->rectTransform().screenRect(), Rect{0, 0, 2000, 1000}));

    Screen::reset();
    // Resetting also drops the safe area set above, which setSize alone did not do.
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1280, 720}));
}

} // namespace
