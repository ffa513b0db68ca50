// Input as the game reads it: events fed at any time take effect at the next frame's first step.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::InputFeed;
using engine::Key;
using engine::TouchPhase;

// InputFeed and Input are static, so what one test leaves pressed would reach the next; SetUp
// therefore brings them to rest first.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputFeed::releaseAll();
        // The first frame applies the release, which shows as keys going up and touches ending;
        // the second lets those one-frame states pass.
        engine_.frame(1.0f / 60);
        engine_.frame(1.0f / 60);
    }
    void frame() { engine_.frame(1.0f / 60); }
    engine::Engine engine_;
};

TEST_F(InputTest, TouchGoesThroughItsPhasesWithPerFrameDeltas) {
    // The feed's pointer id can be any number; the game sees the small finger id 0 instead.
    InputFeed::pointerDown(77, {100, 200});
    EXPECT_EQ(Input::touchCount(), 0) << "nothing changes before the next frame";
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, glm::vec2(0, 0));

    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);

    // Two moves before one frame: the position is the last one, and the delta runs from the
    // previous frame's (100, 200) to (130, 190), which is (30, -10).
    InputFeed::pointerMove(77, {110, 195});
    InputFeed::pointerMove(77, {130, 190});
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(0).position, glm::vec2(130, 190));
    EXPECT_EQ(Input::getTouch(0).deltaPosition, glm::vec2(30, -10)) << "moves of one frame add up";

    InputFeed::pointerUp(77, {130, 190});
    // A lifted touch is still counted for this one frame, so the game can see it end, and is gone
    // in the next.
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingerIdsAreSmallAndReusedAndAQuickTapIsNotLost) {
    InputFeed::pointerDown(1000, {10, 10});
    InputFeed::pointerDown(2000, {20, 20});
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);

    InputFeed::pointerUp(1000, {10, 10});
    // Two frames are needed: in the first the touch reads as ended, and only in the second is it
    // gone and its id 0 free.
    frame();
    frame();
    // The first finger left; a new one takes the lowest free id.
    InputFeed::pointerDown(3000, {30, 30});
    // Down and up both arrive before the frame; the end is held back one frame so that the tap
    // shows a Began first.
    InputFeed::pointerUp(3000, {30, 30});
    frame();
    // The finger from 2000 is still down and keeps id 1, so the new one makes two.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began) << "a tap within one frame still begins";
    EXPECT_EQ(Input::getTouch(0).position, glm::vec2(30, 30));
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended) << "and ends on the next";
}

TEST_F(InputTest, LeftMouseButtonIsAFinger) {
    InputFeed::mouseMove({50, 60});
    InputFeed::mouseButton(0, true, {50, 60});
    frame();
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);

    InputFeed::mouseMove({80, 60});
    frame();
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(80, 60));

    // Both events are applied by the same frame, so the left button's release and the right
    // button's press are seen together.
    InputFeed::mouseButton(0, false, {80, 60});
    InputFeed::mouseButton(1, true, {80, 60});
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_TRUE(Input::getMouseButton(1));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0) << "the right button is not a finger";
}

TEST_F(InputTest, KeysAndAxes) {
    InputFeed::key(Key::W, true);
    InputFeed::key(Key::A, true);
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::W));
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1.0f);
    // A pushes its axis to the negative end, as W pushes the vertical one to the positive end.
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -1.0f);
    frame();
    // getKeyDown holds for the single frame of the press, getKey for as long as the key is held.
    EXPECT_FALSE(Input::getKeyDown(Key::W));
    EXPECT_TRUE(Input::getKey(Key::W));

    // A has to go up first: held, its push of -1 would outweigh the stick's 0.4.
    InputFeed::key(Key::A, false);
    InputFeed::axis("Horizontal", 0.4f);
    InputFeed::axis("Fire", 2.0f);
    frame();
    EXPECT_TRUE(Input::getKeyUp(Key::A));
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.4f) << "a stick counts when no key is held";
    EXPECT_FLOAT_EQ(Input::getAxis("Fire"), 1.0f) << "axes stay within -1..1";
    // An axis nobody has fed reads as zero and is no error.
    EXPECT_FLOAT_EQ(Input::getAxis("Nothing"), 0.0f);

    InputFeed::releaseAll();
    frame();
    EXPECT_FALSE(Input::getKey(Key::W));
    // Releasing everything still gives held keys their one frame of getKeyUp.
    EXPECT_TRUE(Input::getKeyUp(Key::W));
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.0f);
}

// An on-screen control publishes what it worked out from this frame's input: it reads at once, it
// holds until published again, the pad and the keys on the same name still count, and releasing
// everything withdraws it.
TEST_F(InputTest, PublishedAxesReadAtOnceAndHoldUntilWithdrawn) {
    InputFeed::publishAxis("Steer", 0.25f);
    EXPECT_FLOAT_EQ(Input::getAxis("Steer"), 0.25f) << "no frame needed";
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Steer"), 0.25f) << "held";
    InputFeed::publishAxis("Steer", -3.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Steer"), -1.0f) << "clamped";
    InputFeed::publishAxis("Steer", 0.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Steer"), 0.0f) << "withdrawn";

    // The larger push wins, whoever gives it.
    InputFeed::axis("Steer", 0.5f);
    // The pad's value, unlike a published one, waits for a frame.
    frame();
    InputFeed::publishAxis("Steer", 0.2f);
    EXPECT_FLOAT_EQ(Input::getAxis("Steer"), 0.5f);
    // Pushes are compared by size without their sign: 0.5 beats 0.2, but -0.75 beats 0.5 and keeps
    // its sign.
    InputFeed::publishAxis("Steer", -0.75f);
    EXPECT_FLOAT_EQ(Input::getAxis("Steer"), -0.75f);
    InputFeed::key(Key::D, true);
    InputFeed::publishAxis("Horizontal", 0.3f);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f) << "the key pushes further";

    InputFeed::releaseAll();
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Steer"), 0.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST(KeyNames, RoundTrip) {
    for (Key k : {Key::A, Key::Z, Key::Num5, Key::Space, Key::Escape, Key::LeftShift, Key::F12})
        EXPECT_EQ(engine::keyFromName(engine::keyName(k)), k) << engine::keyName(k);
    // Names are read without regard to case, and an unknown one gives Key::Unknown.
    EXPECT_EQ(engine::keyFromName("SPACE"), Key::Space);
    EXPECT_EQ(engine::keyFromName("hyperdrive"), Key::Unknown);
}

} // namespace
