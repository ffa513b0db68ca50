// Scene loads: at the end of the frame or a frame later in the background, replacing every object
// except those kept with dontDestroyOnLoad.
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

#include "tests/engine/Journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using journal_support::journal;
using journal_support::Lines;
using journal_support::note;
using journal_support::only;

// Writes each lifecycle call into the journal with its object's name in front, so a test can
// compare a whole frame's order of calls as one list of lines.
class SceneProbe : public engine::Behaviour {
public:
    // Lets a test act in the middle of a frame, right after the Update line is noted; left empty,
    // the probe only takes notes.
    std::function<void()> onUpdate;
    void Awake() override {
        // Awake runs once the whole scene is built, so a sibling root is already there.
        const bool sawOther =
            GameObject::find(objectName() == "Two Root" ? "Two Other" : "One Root") != nullptr;
        // The suffix makes a too early Awake visible: "Two Root" gets its probe before "Two Other"
        // is created, so an Awake run at once from addComponent would note "(alone)" and break the
        // expected journal.
        note(objectName() + " Awake" + (sawOther ? "" : " (alone)"));
    }
    void Start() override { note(objectName() + " Start"); }
    void Update() override {
        note(objectName() + " Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { note(objectName() + " LateUpdate"); }
    void OnDestroy() override { note(objectName() + " OnDestroy"); }
};
DT_REGISTER(SceneProbe, engine::Behaviour) {}

class SceneService : public engine::EngineService {
public:
    // The active name is read during the call, so the line also shows which scene counts as active
    // while the old one is being unloaded.
    void onSceneUnloading() override { note("service unloading " + SceneManager::activeSceneName()); }
    void onSceneLoaded(const std::string& name) override { note("service loaded " + name); }
};

// Never ends by itself: it notes one line, then suspends until the next frame, so the journal
// holds one tick for each frame in which its owner still runs it.
engine::Routine ticker() {
    for (;;) {
        note("Keeper ticks");
        co_await engine::nextFrame();
    }
}

// Only the registration happens during static initialisation; the objects are created when the
// scene is loaded and the lambda runs.
const engine::SceneRegistration sceneOne({"CoreSceneOne"}, [] {
    GameObject* root = GameObject::create("One Root");
    root->addComponent<SceneProbe>();
    GameObject::create("One Child", &root->transform());
});

// Two names share one builder, so a test can check that the active scene takes the name that was
// asked for.
const engine::SceneRegistration sceneTwo({"CoreSceneTwo", "CoreSceneTwoAlias"}, [] {
    GameObject::create("Two Root")->addComponent<SceneProbe>();
    GameObject::create("Two Other");
});

// A scene whose preparation takes a while on its worker thread; its builder reads what it made.
std::atomic<int> prepared{0};
// Not atomic itself: it is written before prepared is stored, so a thread that has loaded 1 from
// prepared may read it without a race.
std::thread::id preparedOn;
const engine::SceneRegistration preparedScene(
    {"CoreScenePrepared"}, [] { GameObject::create(prepared.load() == 1 ? "Made Before" : "Made Without"); },
    [] {
        // Long enough that a build which didn't wait would find prepared still 0 and create "Made
        // Without".
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        preparedOn = std::this_thread::get_id();
        prepared = 1;
    });
// One whose preparation fails: the builder still runs.
const engine::SceneRegistration failingScene(
    {"CoreSceneFailingPreparation"}, [] { GameObject::create("Built Anyway"); },
    [] { throw std::runtime_error("no geometry"); });

// Starts each test with its own engine holding CoreSceneOne, a kept parent and child, and a loose
// object that the next load should destroy.
class CoreScene : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        engine::Debug::setEcho(false);
        engine.addService<SceneService>();
        engine.loadSceneNow("CoreSceneOne");
        keeper = GameObject::create("Keeper");
        keeperChild = GameObject::create("Keeper Child", &keeper->transform());
        engine::dontDestroyOnLoad(*keeperChild); // marks its root
        loose = GameObject::create("Loose");
        // Drops what loading CoreSceneOne noted, so a test's journal begins with its own actions.
        journal().clear();
    }
    // The echo setting is static and outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override { engine::Debug::setEcho(true); }

    // Keeps the engine's own order and skips objects no longer alive, so the result can be
    // compared directly with the expected contents of the scene.
    Lines names() const {
        Lines out;
        for (auto& go : engine.objects())
            if (go->isAlive()) out.push_back(go->name());
        return out;
    }

    Engine engine;
    GameObject* keeper = nullptr;
    GameObject* keeperChild = nullptr;
    GameObject* loose = nullptr;
};

// No frame has run by this point, so the scene must have been built inside loadSceneNow itself.
TEST_F(CoreScene, LoadNowBuildsTheSceneAndNamesIt) {
    EXPECT_EQ(SceneManager::activeSceneName(), "CoreSceneOne");
    EXPECT_NE(GameObject::find("One Root"), nullptr);
    EXPECT_NE(GameObject::find("One Root")->transform().find("One Child"), nullptr);
    EXPECT_TRUE(keeper->keptOnLoad());
    EXPECT_FALSE(loose->keptOnLoad());
}

TEST_F(CoreScene, LoadTakesEffectAtTheEndOfTheFrameAndKeepsMarkedObjects) {
    auto* oneProbe = GameObject::find("One Root")->getComponent<SceneProbe>();
    // A Ref turns false when its object is destroyed, so it can still be asked after the load,
    // when a raw pointer to the old root would dangle.
    const Ref<GameObject> oneRoot(&oneProbe->gameObject());
    const Ref<GameObject> keeperRef(keeper), keeperChildRef(keeperChild), looseRef(loose);
    keeper->addComponent<SceneProbe>()->startRoutine("Tick", ticker());
    // This frame gets the Start calls out of the way, so the journal of the next one holds only
    // updates and the load.
    engine.frame(0.02f);
    journal().clear();

    // Begins as true so that the check below also fails if the hook never runs.
    bool twoSeenDuringTheFrame = true;
    oneProbe->onUpdate = [&] {
        SceneManager::load("CoreSceneTwo");
        twoSeenDuringTheFrame = GameObject::find("Two Root") != nullptr;
    };
    engine.frame(0.02f);
    EXPECT_FALSE(twoSeenDuringTheFrame);
    // The old scene finishes its frame through LateUpdate before anything is unloaded. Services
    // then hear of the unloading while the old name is active, the old root is destroyed, the new
    // one awakes, and the services hear of the loaded scene last. No Start appears, since that
    // waits for the next frame.
    const Lines expected{"One Root Update",     "Keeper Update",     "Keeper ticks",
                         "One Root LateUpdate", "Keeper LateUpdate", "service unloading CoreSceneOne",
                         "One Root OnDestroy",  "Two Root Awake",    "service loaded CoreSceneTwo"};
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(SceneManager::activeSceneName(), "CoreSceneTwo");
    EXPECT_FALSE(oneRoot);
    EXPECT_FALSE(looseRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(keeperChildRef);
    EXPECT_EQ(keeperChild->transform().parent(), &keeper->transform());
    // The kept objects were there already, so they come before the new scene's.
    EXPECT_EQ(names(), (Lines{"Keeper", "Keeper Child", "Two Root", "Two Other"}));

    journal().clear();
    engine.frame(0.02f);
    // Start comes before every Update of the frame, the routine resumes between the Updates and
    // the LateUpdates, and the older Keeper goes before Two Root.
    EXPECT_EQ(journal(), (Lines{"Two Root Start", "Keeper Update", "Two Root Update", "Keeper ticks",
                                "Keeper LateUpdate", "Two Root LateUpdate"}))
        << "the kept object's routine runs on";
}

TEST_F(CoreScene, LoadAsyncIsReadyOnALaterFrame) {
    auto* oneProbe = GameObject::find("One Root")->getComponent<SceneProbe>();
    std::shared_ptr<engine::AsyncLoad> op;
    oneProbe->onUpdate = [&] {
        // One Root is still alive when the second frame begins, so its Update may run again; the
        // guard keeps it to one request.
        if (!op) op = SceneManager::loadAsync("CoreSceneTwoAlias");
    };
    engine.frame(0.02f);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone);
    EXPECT_LT(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::activeSceneName(), "CoreSceneOne");
    EXPECT_NE(GameObject::find("One Root"), nullptr);

    engine.frame(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::activeSceneName(), "CoreSceneTwoAlias");
    EXPECT_EQ(names(), (Lines{"Keeper", "Keeper Child", "Two Root", "Two Other"}));
}

TEST_F(CoreScene, UnknownSceneIsReportedAndNothingChanges) {
    // Remembers where the log stands, so the same message from an earlier test can't satisfy the
    // check.
    const auto from = engine::Debug::lines().size();
    SceneManager::load("NoSuchScene");
    auto op = SceneManager::loadAsync("NoSuchScene");
    engine.frame(0.02f);
    // A second frame, because a background load of a known scene would be finished only by then.
    engine.frame(0.02f);
    EXPECT_TRUE(
        engine::Debug::contains("Scene 'NoSuchScene' couldn't be loaded because it is not registered", from));
    // An unknown scene still gives a handle that can be dereferenced, but it isn't done after the
    // two frames that a real load takes.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::activeSceneName(), "CoreSceneOne");
    EXPECT_EQ(names(), (Lines{"One Root", "One Child", "Keeper", "Keeper Child", "Loose"}));
}

TEST_F(CoreScene, SceneNamesAreRegistered) {
    EXPECT_TRUE(SceneManager::exists("CoreSceneOne"));
    EXPECT_TRUE(SceneManager::exists("CoreSceneTwoAlias"));
    // Scene names are matched with their case.
    EXPECT_FALSE(SceneManager::exists("coresceneone"));
}

} // namespace

TEST_F(CoreScene, APreparationRunsOnAWorkerAndTheBuildWaitsForIt) {
    // Starts the work ahead of the load; loadSceneNow then has to wait for it before it runs the
    // builder.
    SceneManager::prepare("CoreScenePrepared");
    engine.loadSceneNow("CoreScenePrepared");
    EXPECT_NE(GameObject::find("Made Before"), nullptr) << "the builder ran before its preparation ended";
    EXPECT_NE(preparedOn, std::this_thread::get_id());
    // Scenes without one prepare nothing; a failed one leaves the build to the builder.
    SceneManager::prepare("CoreSceneOne");
    // The exception thrown by this preparation must not come out of loadSceneNow, or the test
    // would fail before its last check.
    SceneManager::prepare("CoreSceneFailingPreparation");
    engine.loadSceneNow("CoreSceneFailingPreparation");
    EXPECT_NE(GameObject::find("Built Anyway"), nullptr);
}
