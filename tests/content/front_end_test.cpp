// The front end: the chain of scenes from start-up to play with its delays, the loading label, the
// play scene built in the background a step per frame, the menu's buttons, the safe area, the music.
#include "PlayAreaFixture.h"

#include "content/city/CityModel.h"
#include "content/frontend/MenuMusic.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/BGSound.h"
#include "game/frontend/Destroy.h"
#include "game/frontend/Loading.h"
#include "game/frontend/ScreenSafeArea.h"
#include "game/missions/UIManager.h"
#include "platform/Settings.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::GameObject;
using engine::SceneManager;

class FrontEnd : public content_test::PlayAreaFixture {
protected:
    void SetUp() override {
        PlayAreaFixture::SetUp();
        // Made once per process, as the start-up scene's worker makes it; here before the clock runs so
        // that the delays below are the scenes' own.
        content::CityModel::shared();
        engine::Screen::reset();
    }
    void TearDown() override {
        engine::Screen::reset();
        PlayAreaFixture::TearDown();
    }
    std::string active() const { return SceneManager::activeSceneName(); }
    std::string label() {
        GameObject* o = GameObject::find("LoadingText");
        return o ? o->getComponent<engine::Text>()->text : "(none)";
    }
    // Frames until `scene` is the active one; how many it took, or -1 after `most`. Frames spent
    // waiting for a worker thread's preparation do not count: they depend on how busy the machine is.
    int framesUntil(const std::string& scene, int most) {
        int counted = 0;
        for (int waited = 0; counted < most && waited < 5000;) {
            const engine::AsyncLoad* op = engine_->backgroundLoad();
            const int preparing = op ? op->framesPreparing : 0;
            frames(1);
            op = engine_->backgroundLoad();
            if (op && op->framesPreparing > preparing) {
                ++waited;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                ++counted;
            }
            if (active() == scene) return counted;
        }
        return -1;
    }
    bool click(const char* name) {
        GameObject* o = GameObject::find(name);
        return o && o->getComponent<engine::Button>()->click();
    }
};

TEST_F(FrontEnd, TheChainRunsFromStartUpToTheMenuAfterASecondAndFromPlayToThePlaySceneAfterOneAndAHalf) {
    engine_->loadSceneNow("Startup");
    // A second of frames at 60 a second: the menu cannot be there before the 60th.
    EXPECT_EQ(framesUntil("Splash", 59), -1);
    const int menuAt = framesUntil("Splash", 10);
    ASSERT_GT(menuAt, 0) << "the menu did not follow a second after start-up";
    frames(1);
    ASSERT_NE(GameObject::find("PlayButton"), nullptr);
    EXPECT_TRUE(game::BGSound::Instance() && game::BGSound::Instance()->BG_Sound->isPlaying());

    ASSERT_TRUE(click("PlayButton"));
    frames(1);
    EXPECT_EQ(active(), "Loading");
    EXPECT_EQ(framesUntil("Playarea", 89), -1) << "the play scene came before a second and a half";
    const int playAt = framesUntil("Playarea", 20);
    ASSERT_GT(playAt, 0);
    EXPECT_LE(playAt, 8) << "the background build took more frames than its steps";
    frames(1);
    EXPECT_TRUE(game::UIManager::instance);
}

TEST_F(FrontEnd, TheLoadingLabelCyclesThroughOneToFiveDotsEveryHalfSecond) {
    engine_->loadSceneNow("Loading");
    GameObject::find("Loading")->getComponent<game::Loading>()->timeToLoadScene = 100.0f;
    frames(1);
    EXPECT_EQ(label(), "LOADING.") << "one dot as soon as the scene starts";
    struct Case {
        int frame; // frames at 60 a second after the first
        const char* text;
    };
    const Case cases[] = {{29, "LOADING."},    {31, "LOADING.."},     {61, "LOADING..."},
                          {91, "LOADING...."}, {121, "LOADING....."}, {149, "LOADING....."},
                          {151, "LOADING."},   {181, "LOADING.."}};
    int at = 0;
    for (const Case& c : cases) {
        while (at < c.frame) {
            frames(1);
            ++at;
            const std::string t = label();
            ASSERT_EQ(t.rfind("LOADING", 0), 0u) << t;
            ASSERT_LE(t.size() - 7, 5u) << t;
            ASSERT_GE(t.size() - 7, 1u) << "never without a dot between frames: " << t;
        }
        EXPECT_EQ(label(), c.text) << "frame " << c.frame;
    }
    // A frozen world holds the label.
    engine::Time::setTimeScale(0.0f);
    const std::string held = label();
    frames(90);
    EXPECT_EQ(label(), held);
    engine::Time::setTimeScale(1.0f);
}

TEST_F(FrontEnd, ThePlaySceneIsBuiltAStepAFrameWhileTheLoadingSceneGoesOnAndWakesOnlyAtTheSwitch) {
    engine_->loadSceneNow("Loading");
    frames(90); // the 1.5 s wait
    const engine::AsyncLoad* op = engine_->backgroundLoad();
    for (int i = 0; i < 3 && !op; ++i) {
        frames(1);
        op = engine_->backgroundLoad();
    }
    ASSERT_NE(op, nullptr) << "the loading scene did not start the background load";
    int steps = 0, last = 0, frameCount = 0;
    std::vector<std::string> labels;
    for (int waited = 0;
         engine_->backgroundLoad() && engine_->backgroundLoad()->stepCount == 0 && waited < 5000; ++waited) {
        // The preparation on its worker thread: as long as the machine makes it take.
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (engine_->backgroundLoad()) last = engine_->backgroundLoad()->stepsDone;
    while (engine_->backgroundLoad() && frameCount < 30) {
        EXPECT_EQ(active(), "Loading");
        EXPECT_FALSE(game::UIManager::instance) << "a sleeping scene woke before the switch";
        labels.push_back(label());
        frames(1);
        ++frameCount;
        if (const engine::AsyncLoad* now = engine_->backgroundLoad()) {
            EXPECT_LE(now->stepsDone - last, 1) << "more than one step of main-thread work in a frame";
            last = now->stepsDone;
            steps = now->stepCount;
        }
    }
    EXPECT_EQ(active(), "Playarea");
    EXPECT_GE(steps, 3) << "the play scene is built in one piece";
    EXPECT_GE(frameCount, steps) << "the steps did not get a frame each";
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().rfind("LOADING", 0), 0u) << "the label went on during the build";
    frames(1);
    EXPECT_TRUE(game::UIManager::instance);
    EXPECT_EQ(GameObject::find("LoadingText"), nullptr) << "the loading scene went at the switch";
}

TEST_F(FrontEnd, ALaterLoadDropsWhatABackgroundLoadHadBuilt) {
    engine_->loadSceneNow("Loading");
    GameObject::find("Loading")->getComponent<game::Loading>()->timeToLoadScene = 100.0f;
    frames(1);
    SceneManager::loadAsync("Playarea");
    // Two of the steps (after the preparation, on its worker): the city exists, asleep.
    for (int i = 0; i < 600 && engine_->backgroundLoad()->stepsDone < 2; ++i)
        frames(1);
    ASSERT_EQ(engine_->backgroundLoad()->stepsDone, 2);
    EXPECT_NE(GameObject::find("City"), nullptr);
    SceneManager::load("Splash");
    frames(1);
    EXPECT_EQ(active(), "Splash");
    EXPECT_EQ(GameObject::find("City"), nullptr);
    frames(5);
    EXPECT_EQ(active(), "Splash");
}

TEST_F(FrontEnd, TheShopButtonOpensTheShopSceneOrSaysItIsMissing) {
    engine_->loadSceneNow("Splash");
    frames(1);
    const auto from = engine::Debug::lines().size();
    ASSERT_TRUE(click("ShopButton"));
    frames(1);
    if (SceneManager::exists("WeaponStore")) {
        EXPECT_EQ(active(), "WeaponStore");
    } else {
        EXPECT_EQ(active(), "Splash");
        EXPECT_TRUE(engine::Debug::contains("the shop scene 'WeaponStore' is not in this build", from));
    }
}

TEST_F(FrontEnd, ASecondSoundObjectRemovesItselfAndTheMenuKeepsOneListener) {
    engine_->loadSceneNow("Splash");
    frames(1);
    game::BGSound* first = game::BGSound::Instance();
    ASSERT_NE(first, nullptr);
    engine_->loadSceneNow("Splash");
    frames(1);
    EXPECT_EQ(game::BGSound::Instance(), first);
    EXPECT_EQ(engine_->findObjectsOfType<game::BGSound>().size(), 1u);
    EXPECT_EQ(engine_->findObjectsOfType<engine::AudioListener>().size(), 1u);
}

TEST_F(FrontEnd, ASimulatedNotchFromTheSettingsFitsTheMenuPanelAndATurnIsPickedUpNextFrame) {
    const platform::Settings s =
        platform::Settings::parse(R"({"simulatedNotch": {"left": 100}})", "settings.json");
    ASSERT_EQ(s.simulatedNotch, (platform::NotchInsets{100.0f, 0.0f, 0.0f, 0.0f}));
    engine::Screen::setSafeAreaInsets(
        {s.simulatedNotch.left, s.simulatedNotch.right, s.simulatedNotch.top, s.simulatedNotch.bottom});
    engine_->loadSceneNow("Splash");
    frames(1);
    auto* rect = GameObject::find("SafeArea")->getComponent<engine::RectTransform>();
    // A 1280-unit canvas on a 1280-pixel screen: a unit per pixel.
    EXPECT_FLOAT_EQ(rect->offsetMin().x, 100.0f);
    EXPECT_FLOAT_EQ(rect->offsetMin().y, 0.0f);
    EXPECT_FLOAT_EQ(rect->offsetMax().x, 0.0f);
    EXPECT_FLOAT_EQ(rect->offsetMax().y, 0.0f);
    // The phone turns the notch to the top, at twice the pixels: refitted on the next frame.
    engine::Screen::setSize(2560, 1440);
    engine::Screen::setSafeAreaInsets({0.0f, 0.0f, 120.0f, 0.0f});
    frames(1);
    EXPECT_FLOAT_EQ(rect->offsetMin().x, 0.0f);
    EXPECT_FLOAT_EQ(rect->offsetMin().y, 0.0f) << "the top notch moved the bottom edge";
    EXPECT_FLOAT_EQ(rect->offsetMax().y, -60.0f);
    // A bad value keeps the default, and says so.
    const auto from = engine::Debug::lines().size();
    EXPECT_EQ(
        platform::Settings::parse(R"({"simulatedNotch": {"left": -5}})", "settings.json").simulatedNotch,
        platform::NotchInsets{});
    EXPECT_TRUE(engine::Debug::contains("\"simulatedNotch\" must be an object of pixels", from));
}

TEST_F(FrontEnd, DestroyRemovesItsObjectAfterItsTimeOfGameTime) {
    engine_->loadSceneNow("Loading");
    GameObject* o = GameObject::create("Spark");
    o->addComponent<game::Destroy>()->time = 0.5f;
    engine::Ref<GameObject> ref(o);
    frames(20);
    engine::Time::setTimeScale(0.0f);
    frames(60);
    EXPECT_TRUE(ref) << "a frozen world holds the removal";
    engine::Time::setTimeScale(1.0f);
    frames(12);
    EXPECT_FALSE(ref);
}

// Energy of `x` in [from, to) seconds.
double energy(const std::vector<float>& x, float from, float to) {
    double e = 0.0;
    const auto a = static_cast<std::size_t>(std::max(0.0f, from) * content::MenuMusic::kRate);
    const auto b = std::min(x.size(), static_cast<std::size_t>(to * content::MenuMusic::kRate));
    for (std::size_t i = a; i < b; ++i)
        e += double(x[i]) * x[i];
    return e / double(std::max<std::size_t>(1, b - a));
}

// The strength of `hz` in [from, to) seconds (Goertzel).
double strength(const std::vector<float>& x, float hz, float from, float to) {
    const auto a = static_cast<std::size_t>(from * content::MenuMusic::kRate);
    const auto b = std::min(x.size(), static_cast<std::size_t>(to * content::MenuMusic::kRate));
    const double w = 2.0 * M_PI * hz / content::MenuMusic::kRate, k = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        const double s0 = x[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) / double(b - a);
}

TEST(MenuMusic, ALoopOfBarsWithABeatOnTheTempoAndABassThatMoves) {
    using content::MenuMusic;
    const std::vector<float> x = MenuMusic::loopSamples();
    const float beat = MenuMusic::beatSeconds();
    ASSERT_NEAR(x.size() / float(MenuMusic::kRate), beat * 16.0f, 0.01f);
    float peak = 0.0f;
    for (float v : x)
        peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
    // Every beat starts louder than the moment before it: the kick lands on the tempo.
    for (int b = 1; b < 16; ++b) {
        const float t = static_cast<float>(b) * beat;
        EXPECT_GT(energy(x, t, t + 0.04f), 2.0 * energy(x, t - 0.06f, t - 0.01f)) << "beat " << b;
    }
    // Halfway between beats there is no kick: the onsets are at the tempo, not twice it.
    for (int b = 1; b < 16; ++b) {
        const float on = static_cast<float>(b) * beat, off = on + beat * 0.25f;
        EXPECT_GT(energy(x, on, on + 0.04f), 3.0 * energy(x, off, off + 0.04f)) << "beat " << b;
    }
    // The bass plays its bar's root: the first bar's root is strong there and the second's is not,
    // and the other way round in the second bar.
    const float bar = beat * 4.0f;
    for (int i = 0; i + 1 < MenuMusic::kBars; ++i) {
        const float here = MenuMusic::kBassRoots[i], next = MenuMusic::kBassRoots[i + 1];
        const float t0 = bar * i + beat * 2.0f, t1 = bar * (i + 1) + beat * 2.0f;
        EXPECT_GT(strength(x, here, t0, t0 + beat), 2.0 * strength(x, next, t0, t0 + beat)) << "bar " << i;
        EXPECT_GT(strength(x, next, t1, t1 + beat), 2.0 * strength(x, here, t1, t1 + beat))
            << "bar " << i + 1;
    }
}

} // namespace
