/*
 * Tests the two ways of animating an object: the clip player, which moves it along keyframe
 * tracks, and the state machine, which switches named states on parameters. Time advances only
 * through explicit frames of a chosen length, so expected poses and state times can be worked out
 * by hand. Each test makes its engine before any object, then sets up a player or animator, runs
 * frames and compares. Some tests also reach the same components through console paths or count
 * warnings in the shared log.
 */
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/console/PathResolver.h"
#include "engine/console/ScriptError.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;

namespace {

void frames(Engine& e, int n, float dt) {
    for (int i = 0; i < n; ++i)
        e.frame(dt);
}

std::size_t countLines(std::string_view text, std::size_t from) {
    // The log is indexed from first() rather than from zero, so a mark that now lies below that
    // index is raised to it. Each matching line adds one, however often the text occurs in it.
    const auto& lines = Debug::lines();
    std::size_t n = 0;
    for (std::size_t i = std::max(from, lines.first()); i < lines.size(); ++i)
        n += lines[i].text.find(text) != std::string::npos;
    return n;
}

void expectVec(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The clip player.

TEST(AnimationTest, KeyframesDriveLocalPositionScaleEulerAndAFloatProperty) {
    Engine engine;
    auto* go = GameObject::create("Slider");
    auto* child = GameObject::create("Label", &go->transform());
    float alpha = -1.0f;
    auto clip = AnimationClip::create("Slide", 2.0f);
    // The position track has a key in the middle and the others do not: x moves during the first
    // second and y during the second, while scale, yaw and alpha run evenly over the whole two
    // seconds. The starting alpha of -1 lies outside the track's range, so a setter that never ran
    // would show.
    clip->addPositionTrack({{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, {2.0f, {10, 5, 0}}})
        .addScaleTrack({{0.0f, {1, 1, 1}}, {2.0f, {3, 1, 1}}})
        .addEulerTrack({{0.0f, {0, 0, 0}}, {2.0f, {0, 90, 0}}})
        .addFloatTrack(
            "alpha", {{0.0f, 0.0f}, {2.0f, 1.0f}}, [&](GameObject&, float a) { alpha = a; }, "Label");
    auto* anim = go->addComponent<Animation>();
    anim->playAutomatically = false;
    anim->addClip(clip);
    ASSERT_TRUE(anim->play("Slide"));

    struct Case {
        int frames; // of 0.25 s
        glm::vec3 position, scale;
        float yaw, alpha;
        bool playing;
    };
    // Frame counts add up from row to row, giving 0.25, 1, 1.5, 2 and 3 seconds. At 1.5 s, for
    // example, y is halfway from 0 to 5, so 2.5; the clip is three quarters through, so scale x is
    // 1 + 2 x 0.75 = 2.5, yaw 67.5 and alpha 0.75.
    const Case cases[] = {
        {1, {2.5f, 0, 0}, {1.25f, 1, 1}, 11.25f, 0.125f, true},
        {3, {10, 0, 0}, {2, 1, 1}, 45.0f, 0.5f, true},
        {2, {10, 2.5f, 0}, {2.5f, 1, 1}, 67.5f, 0.75f, true},
        {2, {10, 5, 0}, {3, 1, 1}, 90.0f, 1.0f, false}, // the end: stopped, resting on the last keys
        {4, {10, 5, 0}, {3, 1, 1}, 90.0f, 1.0f, false},
    };
    int total = 0;
    for (const Case& c : cases) {
        frames(engine, c.frames, 0.25f);
        total += c.frames;
        SCOPED_TRACE("after " + std::to_string(total) + " frames");
        expectVec(go->transform().localPosition(), c.position);
        expectVec(go->transform().localScale(), c.scale);
        EXPECT_NEAR(go->transform().localEulerAngles().y, c.yaw, 1e-3f);
        EXPECT_NEAR(alpha, c.alpha, 1e-5f);
        EXPECT_EQ(anim->isPlaying("Slide"), c.playing);
    }
    expectVec(child->transform().localPosition(), {0, 0, 0}); // only the float track names the child
}

TEST(AnimationTest, PanelClipPlayedBackwardsFromItsEndRunsToZeroStopsAndHoldsWhileFrozen) {
    Engine engine;
    auto* panel = GameObject::create("pauseCanvas");
    auto clip = AnimationClip::create("PauseOpen", 1.0f);
    clip->addPositionTrack({{0.0f, {0, 0, 0}}, {1.0f, {0, 100, 0}}});
    auto* anim = panel->addComponent<Animation>();
    anim->playAutomatically = false;
    anim->setClip(clip);
    // Speed and time belong to the clip's state inside the player, so the test steers playback
    // through this pointer and play() takes no arguments for them.
    AnimationState* state = anim->state("PauseOpen");
    ASSERT_NE(state, nullptr);

    // Open: forwards to the end, then stopped on the open pose.
    state->speed = 1.0f;
    anim->play();
    frames(engine, 4, 0.25f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(panel->transform().localPosition().y, 100.0f, 1e-4f);

    // Close: backwards from the end.
    state->speed = -1.0f;
    // play() carries on from the time found in the state, so a backwards run has to be placed at
    // the end first. One frame at speed -1 then gives 1 - 0.25 = 0.75 s, which is y = 75.
    state->time = state->length();
    anim->play();
    frames(engine, 1, 0.25f);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(state->time, 0.75f, 1e-5f);
    EXPECT_NEAR(panel->transform().localPosition().y, 75.0f, 1e-3f);

    // Frozen game time holds it where it is.
    Time::setTimeScale(0.0f);
    // These frames add up to five seconds, far more than the 0.75 s left, so a player that ignored
    // the time scale would have reached zero and stopped.
    frames(engine, 20, 0.25f);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(state->time, 0.75f, 1e-5f);
    EXPECT_NEAR(panel->transform().localPosition().y, 75.0f, 1e-3f);

    Time::setTimeScale(1.0f);
    // Two frames take the time from 0.75 to 0.25, and the next reaches 0. For a negative speed,
    // zero is the end at which the clip stops.
    frames(engine, 2, 0.25f);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(panel->transform().localPosition().y, 25.0f, 1e-3f);
    frames(engine, 1, 0.25f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(state->time, 0.0f);
    EXPECT_NEAR(panel->transform().localPosition().y, 0.0f, 1e-4f);
}

TEST(AnimationTest, CrossFadeBlendsAndAQueuedClipWaitsForWhatPlays) {
    Engine engine;
    auto* go = GameObject::create("Gun");
    // Both keys hold the same position, so the clip's pose does not depend on its time. What the
    // object shows is then purely the result of the blend weights.
    auto hold = [](const char* name, float length, WrapMode wrap, glm::vec3 at) {
        auto c = AnimationClip::create(name, length, wrap);
        c->addPositionTrack({{0.0f, at}, {length, at}});
        return c;
    };
    auto* anim = go->addComponent<Animation>();
    anim->setClip(hold("idle", 1.0f, WrapMode::Loop, {0, 0, 0}));
    anim->addClip(hold("fire", 2.0f, WrapMode::Once, {10, 0, 0}));
    anim->addClip(hold("reload", 0.5f, WrapMode::Once, {0, 0, -4}));
    // playAutomatically: the default clip plays from the moment the player is enabled.
    EXPECT_TRUE(anim->isPlaying("idle"));
    frames(engine, 1, 0.25f);

    anim->crossFade("fire", 1.0f);
    frames(engine, 1, 0.25f);
    EXPECT_TRUE(anim->isPlaying("idle"));
    EXPECT_TRUE(anim->isPlaying("fire"));
    // A quarter of the one-second fade has passed. With idle at x = 0 and fire at x = 10, the
    // blend is 0.75 x 0 + 0.25 x 10 = 2.5.
    EXPECT_NEAR(anim->state("fire")->weight, 0.25f, 1e-5f);
    EXPECT_NEAR(go->transform().localPosition().x, 2.5f, 1e-4f);
    frames(engine, 3, 0.25f);
    EXPECT_FALSE(anim->isPlaying("idle")); // faded out and stopped
    EXPECT_NEAR(go->transform().localPosition().x, 10.0f, 1e-4f);
    EXPECT_EQ(anim->currentState()->name(), "fire");

    // fire has 1 s left; reload waits for it (asking twice keeps one place in the queue).
    anim->playQueued("reload");
    anim->playQueued("reload");
    // fire has run for one second since the fade began; three more frames bring it to 1.75 s of
    // its 2, so the queue must still be waiting.
    frames(engine, 3, 0.25f);
    EXPECT_TRUE(anim->isPlaying("fire"));
    EXPECT_FALSE(anim->isPlaying("reload"));
    frames(engine, 1, 0.25f); // fire ends; reload starts
    EXPECT_FALSE(anim->isPlaying("fire"));
    EXPECT_TRUE(anim->isPlaying("reload"));
    frames(engine, 1, 0.25f);
    expectVec(go->transform().localPosition(), {0, 0, -4});
    // reload lasts 0.5 s, so the second frame after its start ends it.
    frames(engine, 1, 0.25f);
    EXPECT_FALSE(anim->isPlaying()); // played once, and the queue held it only once
    // Another full second, long enough for a second queued copy of reload to start and be noticed.
    frames(engine, 4, 0.25f);
    EXPECT_FALSE(anim->isPlaying());
}

TEST(AnimationTest, ConsoleReadsAndWritesTheCurrentClip) {
    Engine engine;
    auto* go = GameObject::create("completedCanvas");
    auto* anim = go->addComponent<Animation>();
    anim->playAutomatically = false;
    anim->setClip(AnimationClip::create("Complete", 0.5f));
    PathResolver r;
    // Reads a console path as the text a script would see, which is why string values come back
    // inside their own quotes.
    auto get = [&](const std::string& path) { return PathResolver::read(r.resolve(path)).toString(); };
    EXPECT_EQ(get("\"completedCanvas\"/Animation.clip"), "\"Complete\"");
    EXPECT_EQ(get("\"completedCanvas\"/Animation.isPlaying"), "false");
    EXPECT_EQ(get("\"completedCanvas\"/Animation.length"), "0.5");
    // The component's speed stands for that of its current clip: the value written through the
    // path turns up on the state named Complete.
    ASSERT_TRUE(r.resolve("\"completedCanvas\"/Animation.speed").setter(Value(-1.0f)));
    EXPECT_FLOAT_EQ(anim->state("Complete")->speed, -1.0f);
    anim->play();
    // This path names no object, yet it still reaches the only Animation in the scene.
    EXPECT_EQ(get("Animation.isPlaying"), "true");
    EXPECT_EQ(get("\"completedCanvas\"/Animation.enabled"), "true");
}

TEST(AnimationTest, PlayingAMissingClipWarnsAndChangesNothing) {
    Engine engine;
    auto* anim = GameObject::create("Popup")->addComponent<Animation>();
    const auto from = Debug::lines().size();
    EXPECT_FALSE(anim->play("earn"));
    anim->crossFade("earn", 0.2f);
    EXPECT_FALSE(anim->isPlaying());
    // One warning comes from play() and one from crossFade(). Unlike the animator's warnings about
    // parameters, a repeated one for the same name is not held back.
    EXPECT_EQ(countLines("no clip named 'earn' to play", from), 2u);
}

// ---------------------------------------------------------------------------------------------------
// The state machine.

namespace {

// Builds the controller shared by the animator tests. The base layer circles from Grounded through
// Airborne and Land back to Grounded, with Dead reachable from anywhere. The first state added to
// a layer is the one it starts in. OnGround begins true because otherwise the first frame would
// already leave Grounded.
std::shared_ptr<AnimatorController> playerController() {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->addFloat("Forward").addInteger("Guntype").addBool("OnGround", true).addTrigger("Die");
    auto& base = ctl->addLayer("Base Layer");
    base.addState("Grounded", 1.0f)
        .addState("Airborne", 0.5f)
        .addState("Land", 0.5f, false)
        .addState("Dead", 2.0f, false);
    base.addTransition("Grounded", "Airborne").whenFalse("OnGround");
    base.addTransition("Airborne", "Land").whenTrue("OnGround").over(0.1f);
    // The exit time is a fraction of the state's length, not seconds: 1.0 on the half-second Land
    // means leaving after 0.5 s.
    base.addTransition("Land", "Grounded").afterExitTime(1.0f);
    base.addAnyStateTransition("Dead").whenTrigger("Die");
    auto& arms = ctl->addLayer("Arms", 0.0f);
    arms.addState("Empty").addState("Pistol").addState("Run", 0.8f);
    arms.addTransition("Empty", "Pistol").whenEquals("Guntype", 2);
    arms.addTransition("Pistol", "Empty").whenNotEqual("Guntype", 2);
    // The two limits are apart on purpose of the tests' values: Run is entered above 0.5 and left
    // below 0.1, so a Forward of 0.3 changes neither state.
    arms.addTransition("Empty", "Run").whenGreater("Forward", 0.5f);
    arms.addTransition("Run", "Empty").whenLess("Forward", 0.1f);
    return ctl;
}

struct AnimatorFixture : ::testing::Test {
    // Members are initialised in the order written, so the engine exists before the object and the
    // object before its animator. Reordering them would break the setup.
    Engine engine;
    GameObject* go = GameObject::create("MainPlayer");
    Animator* animator = go->addComponent<Animator>();
    void SetUp() override { animator->setController(playerController()); }
    std::string state(int layer) { return animator->getCurrentStateInfo(layer).name; }
};

} // namespace

TEST_F(AnimatorFixture, ParametersLayersAndStatesRead) {
    EXPECT_TRUE(animator->getBool("OnGround"));
    EXPECT_FLOAT_EQ(animator->getFloat("Forward"), 0.0f);
    animator->setFloat("Forward", 0.75f);
    animator->setInteger("Guntype", 3);
    animator->setBool("OnGround", false);
    EXPECT_FLOAT_EQ(animator->getFloat("Forward"), 0.75f);
    EXPECT_EQ(animator->getInteger("Guntype"), 3);
    EXPECT_FALSE(animator->getBool("OnGround"));
    animator->setTrigger("Die");
    // A trigger can be read like a bool, and stays set until a transition uses it or it is reset.
    // No frame runs here, so nothing uses it.
    EXPECT_TRUE(animator->getBool("Die"));
    animator->resetTrigger("Die");
    EXPECT_FALSE(animator->getBool("Die"));

    // Unknown names and wrong kinds: a warning once per name, a read of 0, nothing written.
    const auto from = Debug::lines().size();
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 0.0f);
    animator->setFloat("Speed", 3.0f);
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 0.0f);
    // Three calls named Speed, a read, a write and a read, yet only one warning is logged.
    EXPECT_EQ(countLines("Animator on 'MainPlayer': parameter 'Speed' does not exist.", from), 1u);
    // Guntype is an integer, so the float setter is refused and the earlier 3 stays.
    animator->setFloat("Guntype", 9.0f);
    EXPECT_EQ(animator->getInteger("Guntype"), 3);
    EXPECT_EQ(countLines("'Guntype'", from), 1u);

    EXPECT_EQ(animator->layerCount(), 2);
    EXPECT_EQ(animator->getLayerIndex("Arms"), 1);
    EXPECT_EQ(animator->getLayerIndex("Legs"), -1);
    EXPECT_FLOAT_EQ(animator->getLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 0.0f);
    animator->setLayerWeight(1, 1.0f);
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 1.0f);

    // OnGround is put back before any frame has run, so the false written above never sends the
    // machine to Airborne. Forward drops to 0.3, too low for the second layer to enter Run.
    animator->setBool("OnGround", true);
    animator->setFloat("Forward", 0.3f);
    const AnimatorStateInfo info = animator->getCurrentStateInfo(0);
    EXPECT_TRUE(info.isName("Grounded"));
    EXPECT_FALSE(info.isName("Airborne"));
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    frames(engine, 2, 0.25f);
    EXPECT_NEAR(animator->getCurrentStateInfo(0).normalizedTime, 0.5f, 1e-5f);

    // Frozen game time and a disabled animator both hold the machine.
    Time::setTimeScale(0.0f);
    frames(engine, 5, 0.25f);
    Time::setTimeScale(1.0f);
    animator->setEnabled(false);
    frames(engine, 5, 0.25f);
    // Each pause lasted 1.25 s of frame time, more than the whole state. The time still stands at
    // 0.5, and the single frame after re-enabling adds just its own quarter, with no catching up.
    EXPECT_NEAR(animator->getCurrentStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    animator->setEnabled(true);
    frames(engine, 1, 0.25f);
    EXPECT_NEAR(animator->getCurrentStateInfo(0).normalizedTime, 0.75f, 1e-5f);
}

TEST_F(AnimatorFixture, TransitionsFollowParametersExitTimesAndTriggers) {
    frames(engine, 1, 0.1f);
    EXPECT_EQ(state(0), "Grounded");
    animator->setBool("OnGround", false);
    // This transition has no blend time, so the switch is complete within the frame that sees the
    // condition.
    frames(engine, 1, 0.1f);
    EXPECT_EQ(state(0), "Airborne");

    // A blended transition: the state being left stays current until the blend ends.
    // The frame that sees the condition starts the 0.1 s blend; the next two frames run it.
    animator->setBool("OnGround", true);
    frames(engine, 2, 0.05f);
    EXPECT_TRUE(animator->isInTransition(0));
    EXPECT_EQ(state(0), "Airborne");
    EXPECT_TRUE(animator->getNextStateInfo(0).isName("Land"));
    frames(engine, 1, 0.05f);
    EXPECT_FALSE(animator->isInTransition(0));
    EXPECT_EQ(state(0), "Land");
    // The incoming state ran during the blend: 0.1 s of its 0.5 s.
    EXPECT_NEAR(animator->getCurrentStateInfo(0).normalizedTime, 0.2f, 1e-5f);

    // Land leaves at its exit time, not before.
    frames(engine, 3, 0.1f);
    EXPECT_EQ(state(0), "Land");
    // Land entered at 0.2 and each 0.1 s frame adds another 0.2, so the three frames above left it
    // at 0.8. The fourth frame brings it to the exit time of 1.0, and the fifth leaves room for
    // rounding.
    frames(engine, 2, 0.1f);
    EXPECT_EQ(state(0), "Grounded");

    // The second layer on integer and float conditions.
    struct Step {
        const char* param;
        float value;
        const char* expected;
    };
    // A layer takes at most one transition per frame. Pistol ignores Forward, so the second step
    // changes nothing. When Guntype returns to 0, the layer goes to Empty even though Forward is
    // already high enough for Run; repeating the same value only gives it the next frame, in which
    // it moves on to Run.
    const Step steps[] = {{"Guntype", 2, "Pistol"},
                          {"Forward", 0.9f, "Pistol"},
                          {"Guntype", 0, "Empty"},
                          {"Guntype", 0, "Run"},
                          {"Forward", 0.05f, "Empty"}};
    for (const Step& s : steps) {
        // The setter must match the parameter's kind, since a mismatched write is refused with a
        // warning.
        if (std::string(s.param) == "Guntype")
            animator->setInteger(s.param, static_cast<int>(s.value));
        else
            animator->setFloat(s.param, s.value);
        frames(engine, 1, 0.1f);
        EXPECT_EQ(state(1), s.expected) << s.param << " = " << s.value;
    }

    // A trigger fires from any state once and is used up.
    animator->setTrigger("Die");
    frames(engine, 1, 0.1f);
    EXPECT_EQ(state(0), "Dead");
    EXPECT_FALSE(animator->getBool("Die"));
    // Three seconds in a two-second state: the normalised time passes 1 and is not clamped. Dead
    // has no way out of its own, and the used trigger cannot fire again.
    frames(engine, 30, 0.1f);
    EXPECT_EQ(state(0), "Dead");
    EXPECT_GT(animator->getCurrentStateInfo(0).normalizedTime, 1.0f); // a non-looping state holds its end
}

TEST_F(AnimatorFixture, PlayAndCrossFadeSwitchStatesByName) {
    // With -1 as the layer, the state is found by name, here in the base layer. The switch and the
    // start time of 0.5 can be read at once, before any frame.
    animator->play("Dead", -1, 0.5f);
    EXPECT_EQ(state(0), "Dead");
    EXPECT_FLOAT_EQ(animator->getCurrentStateInfo(0).normalizedTime, 0.5f);
    animator->setInteger("Guntype", 2); // keeps Pistol from going straight back to Empty
    // No layer is given, and the fade starts on layer 1, where Pistol lives. It is in transition
    // immediately, so 0.2 s takes exactly two frames of 0.1 s, without the extra frame a condition
    // needs to be noticed.
    animator->crossFade("Pistol", 0.2f);
    EXPECT_TRUE(animator->isInTransition(1));
    frames(engine, 1, 0.1f);
    EXPECT_TRUE(animator->isInTransition(1));
    frames(engine, 1, 0.1f);
    EXPECT_EQ(state(1), "Pistol");
    const auto from = Debug::lines().size();
    // An unknown state name leaves the current state alone and logs a warning.
    animator->play("Swim");
    EXPECT_EQ(state(0), "Dead");
    EXPECT_TRUE(Debug::contains("state 'Swim' could not be found", from));
}

TEST_F(AnimatorFixture, ConsoleStepsIntoParametersByName) {
    PathResolver r;
    auto get = [&](const std::string& path) { return PathResolver::read(r.resolve(path)).toString(); };
    animator->setFloat("Forward", 0.4f);
    EXPECT_EQ(get("\"MainPlayer\"/Animator.params.Forward"), "0.4");
    EXPECT_EQ(get("Animator.params.OnGround"), "true");
    EXPECT_EQ(get("Animator.enabled"), "true");
    EXPECT_EQ(get("Animator.stateName"), "\"Grounded\"");
    // Parameters are written through the same paths that read them, with a value of the
    // parameter's own kind: an integer for Guntype, a bool for OnGround.
    ASSERT_TRUE(r.resolve("Animator.params.Guntype").setter(Value(2)));
    EXPECT_EQ(animator->getInteger("Guntype"), 2);
    ASSERT_TRUE(r.resolve("Animator.params.OnGround").setter(Value(false)));
    EXPECT_FALSE(animator->getBool("OnGround"));
    // The console is stricter than the animator's own getter: an unknown parameter throws while
    // the path is being resolved, where getFloat only warns and returns 0.
    EXPECT_THROW(r.resolve("Animator.params.Speed"), ScriptError);
}
