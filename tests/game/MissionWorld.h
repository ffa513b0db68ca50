/*
 * Builds by hand the scene a mission test plays in, and keeps plain pointers to its parts so that
 * a test can step frames and inspect the outcome. PlatformAndStore must be constructed first and
 * outlive the world, because it opens the progress store and installs the service doubles.
 * MissionWorld then registers its templates, creates the objects inside one build scope and
 * assigns them to the controller's fields. The small value helpers both fill the scene and give a
 * test its expected values, so the two cannot drift apart.
 */
#pragma once
// A small play world for the mission-flow tests: a mission controller wired to its widgets, panels,
// marker, player, spawn poses and mission templates, over a real progress store in a temp folder and
// the platform's test doubles.
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "engine/ui/FilledImage.h"
#include "engine/ui/Text.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponShoot.h"
#include "game/frontend/Fading.h"
#include "game/missions/UIManager.h"
#include "game/services/GoogleMobileAdsDemoScript.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/FakeNetwork.h"
#include "platform/FakeRewardedAds.h"
#include "platform/MemoryAnalytics.h"
#include "platform/Platform.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace missiontest {

// A data folder of its own for each test, removed afterwards.
struct TempDataDir {
    std::filesystem::path path;
    TempDataDir() {
        // The process id separates test programs running side by side, and the counter separates
        // folders within one program: in process 4242 the first two end in 4242-0 and 4242-1. The
        // atomic increment gives each construction its own number even across threads.
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("downtown-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempDataDir() {
        // The overload taking an error code reports failure through it instead of throwing, since
        // an exception leaving a destructor would end the program. A folder that cannot be removed
        // is simply left behind.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The progress store and the platform doubles, set up before any engine exists and torn down after.
struct PlatformAndStore {
    // Declared first so that it exists before the constructor body opens the store in it, and is
    // destroyed after the destructor body has closed the store.
    TempDataDir dir;
    // These three are borrowed. The constructor passes ownership to the services moved into the
    // scope, so a test must not delete them or use them once the scope has been reset.
    platform::FakeRewardedAds* ads;
    platform::MemoryAnalytics* analytics;
    platform::FakeNetwork* network;
    std::unique_ptr<platform::Platform::Scope> scope;

    PlatformAndStore() {
        engine::Prefs::open(dir.path);
        // The random source, listener settings and life flag are static and would carry over from
        // the previous test in the same process. Queue a test's own draws after this constructor,
        // because it empties the queue.
        engine::Random::clearQueue();
        engine::Random::seed(1234);
        engine::AudioListener::setVolume(1.0f);
        engine::AudioListener::setPause(false);
        game::GoogleMobileAdsDemoScript::life = true;
        platform::PlatformServices s;
        // The concrete pointers are kept before ownership is handed over, so tests can reach the
        // doubles by their own types.
        ads = new platform::FakeRewardedAds;
        analytics = new platform::MemoryAnalytics;
        network = new platform::FakeNetwork;
        s.ads.reset(ads);
        s.analytics.reset(analytics);
        s.network.reset(network);
        scope = std::make_unique<platform::Platform::Scope>(std::move(s));
    }
    ~PlatformAndStore() {
        // The services go while the store is still open, and leftover queued draws are dropped so
        // they cannot reach the next test.
        scope.reset();
        engine::Random::clearQueue();
        engine::Prefs::close();
    }
};

// Names of the templates the world hands the controller; each builds an empty object of that name.
inline std::string contentTemplate(int entry) {
    // Entry 3 becomes "MissionTest.Content3".
    return "MissionTest.Content" + std::to_string(entry);
}
// The same constants register the templates, fill the controller's fields and serve as the
// argument to instancesOf().
inline const char* const kLevel2Car = "MissionTest.Level2Car";
inline const char* const kLevel4Car = "MissionTest.Level4Car";
inline const char* const kLevel7Car = "MissionTest.Level7Car";
inline const char* const kLevel11Bike = "MissionTest.Level11Bike";

inline void addEmptyTemplate(const std::string& name) {
    // The check lets a second world in the same process be built without registering a name twice.
    // The builder captures the name by value because it is called after this function's reference
    // parameter is gone.
    if (!engine::Templates::exists(name))
        engine::Templates::add(name, [name] { return engine::GameObject::create(name); });
}

// A panel as the scene holds one: a player whose single clip scales the panel from 0 (closed) to 1.
inline engine::Animation* makePanel(const std::string& name, const std::string& clipName) {
    engine::GameObject* go = engine::GameObject::create(name);
    // Starting at zero makes the panel count as closed before its clip has ever been played.
    go->transform().setLocalScale(glm::vec3(0.0f));
    auto* anim = go->addComponent<engine::Animation>();
    anim->playAutomatically = false;
    auto clip = engine::AnimationClip::create(clipName, 0.25f);
    // Opening takes 0.25 s, so at a step of 0.02 s it needs 13 frames (0.26 s); 12 frames cover
    // only 0.24 s.
    clip->addScaleTrack({{0.0f, glm::vec3(0.0f)}, {0.25f, glm::vec3(1.0f)}});
    anim->setClip(clip);
    return anim;
}

// Open once the opening has played to its end; closed once it has played back to its start.
inline float panelScale(const engine::Animation* panel) {
    // One axis is enough, because the clip scales all three together.
    return panel->transform().localScale().x;
}
// The margins absorb rounding. A panel halfway through its clip, at 0.5, is neither open nor
// closed, so "not open" must not be read as "closed".
inline bool panelOpen(const engine::Animation* panel) {
    return panelScale(panel) > 0.99f;
}
inline bool panelClosed(const engine::Animation* panel) {
    return panelScale(panel) < 0.01f;
}

// Levels count from 1, so level 3 lies at (30, 1, -5).
inline glm::vec3 missionPositionOf(int level) {
    return {10.0f * static_cast<float>(level), 1.0f, -5.0f};
}
// Indexes count from 0, so pose 2 stands at (114, 2, 50).
inline glm::vec3 spawnPositionOf(int i) {
    return {100.0f + 7.0f * static_cast<float>(i), 2.0f, 50.0f};
}
// The three poses face 30, 70 and 110 degrees. They are all different and none is zero, so an
// unapplied rotation shows up in a test.
inline float spawnYawOf(int i) {
    return 30.0f + 40.0f * static_cast<float>(i);
}
// The three text helpers use different prefixes, so a widget's text reveals both the list and the
// level it came from: "msg 4" against "long 4".
inline std::string msgOf(int level) {
    return "msg " + std::to_string(level);
}
inline std::string shortOf(int level) {
    return "short " + std::to_string(level);
}
inline std::string longOf(int level) {
    return "long " + std::to_string(level);
}
inline constexpr const char* kDefaultMsg = "Roam the city";
inline constexpr int kSpawnPoses = 3;

// The play world. Construct it after seeding the store and queueing random draws; the controller is
// created (its Awake runs) in the constructor, its Start on the first frame.
class MissionWorld {
public:
    // Declared first so that it is running before the constructor body creates objects. It holds
    // those objects, and the pointers below are borrowed from it and end with it.
    engine::Engine engine;
    game::UIManager* ui = nullptr;
    game::Fading* fader = nullptr;
    engine::Animation *pause = nullptr, *completed = nullptr, *failed = nullptr, *level = nullptr,
                      *ammo = nullptr, *energy = nullptr, *tryAgain = nullptr;
    engine::Text *timerText = nullptr, *rewardText = nullptr, *messageText = nullptr, *longText = nullptr,
                 *completedRewardText = nullptr, *targetText = nullptr;
    std::vector<engine::Text*> shortTexts;
    engine::FilledImage* lifeBar = nullptr;
    engine::GameObject *camera = nullptr, *marker = nullptr, *enterLevel = nullptr, *watchVideo = nullptr,
                       *vehicleMarkers = nullptr, *cacheItem = nullptr;
    engine::Transform* player = nullptr;
    game::ChangeGun* guns = nullptr;
    game::WeaponShoot *pistolShot = nullptr, *akShot = nullptr;
    packages::VehicleManager* vehicles = nullptr;
    packages::TrafficManager* traffic = nullptr;
    packages::VehicleCamera* vehicleCamera = nullptr;

    MissionWorld() {
        addEmptyTemplate(kLevel2Car);
        addEmptyTemplate(kLevel4Car);
        addEmptyTemplate(kLevel7Car);
        addEmptyTemplate(kLevel11Bike);
        // Runs from 0 to 12 inclusive, which is 13 names, and must cover the same range as the
        // loop that fills level_CheckpointTemplates.
        for (int i = 0; i <= 12; ++i)
            addEmptyTemplate(contentTemplate(i));

        // Stays open to the end of the constructor, so it covers the wiring of the fields as well
        // as the creation of the objects. Add new scene objects below this line.
        engine::Engine::BuildScope build;
        using engine::GameObject;

        GameObject* playerObject = GameObject::create("Player");
        player = &playerObject->transform();
        playerObject->addComponent<game::GetNearestEnemy>();
        guns = playerObject->addComponent<game::ChangeGun>();
        // The pistol goes in first, and StreetTest relies on that when it takes the front weapon
        // as the player's gun. The name is compared as a std::string because comparing two char
        // pointers would compare addresses. The conditional then selects which member receives the
        // WeaponShoot.
        for (const char* name : {"Pistol", "AK47"}) {
            GameObject* weapon = GameObject::create(name, player);
            guns->weaponGeneric.emplace_back(weapon->addComponent<game::WeaponGeneric>());
            (name == std::string("Pistol") ? pistolShot : akShot) = weapon->addComponent<game::WeaponShoot>();
        }

        GameObject* vm = GameObject::create("VehicleManager");
        vehicles = vm->addComponent<packages::VehicleManager>();
        traffic = vm->addComponent<packages::TrafficManager>();
        GameObject* vehicleCamObject = GameObject::create("VehicleCamera");
        vehicleCamera = vehicleCamObject->addComponent<packages::VehicleCamera>();
        vehicleCamera->setEnabled(false);
        traffic->vehicleCamera = vehicleCamera;

        camera = GameObject::create("PlayCamera");
        marker = GameObject::create("MissionMarker");
        enterLevel = GameObject::create("EnterLevel");
        // This object, the video offer and the vehicle markers start inactive, so finding one
        // active means it was switched on after the scene was built.
        enterLevel->setActive(false);
        watchVideo = GameObject::create("WatchVideo");
        watchVideo->setActive(false);
        vehicleMarkers = GameObject::create("VehicleMarkers");
        vehicleMarkers->setActive(false);
        cacheItem = GameObject::create("MissionIcon");

        // Each text sits on an object of its own, so hiding one, as is done for targetText, leaves
        // the others alone.
        auto text = [](const char* name) { return GameObject::create(name)->addComponent<engine::Text>(); };
        timerText = text("TimerText");
        rewardText = text("RewardText");
        messageText = text("MessageText");
        longText = text("LongText");
        completedRewardText = text("CompletedRewardText");
        targetText = text("TargetText");
        targetText->gameObject().setActive(false);
        shortTexts = {text("Short0"), text("Short1")};
        lifeBar = GameObject::create("LifeBar")->addComponent<engine::FilledImage>();

        // Clip names do not follow the panel names: the ammo panel's clip is "store" and the
        // failed panel's is lower-case "failed".
        pause = makePanel("PausePanel", "PauseOpen");
        completed = makePanel("CompletedPanel", "Complete");
        failed = makePanel("FailedPanel", "failed");
        level = makePanel("LevelPanel", "Level");
        ammo = makePanel("AmmoPanel", "store");
        energy = makePanel("EnergyPanel", "Energy");
        tryAgain = makePanel("TryAgainPanel", "TryAgain");

        // Order matters: pose i must match spawnPositionOf(i) and spawnYawOf(i) for a test to
        // recognise where the player was put.
        std::vector<engine::Ref<engine::Transform>> poses;
        for (int i = 0; i < kSpawnPoses; ++i) {
            GameObject* pose = GameObject::create("Spawn" + std::to_string(i));
            pose->transform().setPosition(spawnPositionOf(i));
            pose->transform().setEulerAngles({0.0f, spawnYawOf(i), 0.0f});
            poses.emplace_back(&pose->transform());
        }

        GameObject* controller = GameObject::create("UIManager");
        fader = controller->addComponent<game::Fading>();
        ui = controller->addComponent<game::UIManager>();
        ui->pauseCanvas = pause;
        ui->completedCanvas = completed;
        ui->failedCanvas = failed;
        ui->LevelCanvas = level;
        ui->AmmoCanvas = ammo;
        ui->EnergyOverCanvas = energy;
        ui->TryAgainCanvas = tryAgain;
        ui->timerText = timerText;
        ui->rewardText = rewardText;
        ui->messageText = messageText;
        ui->shortMessageText = {shortTexts[0], shortTexts[1]};
        ui->longMessageText = longText;
        ui->completedRewardText = completedRewardText;
        ui->targetText = targetText;
        ui->lifePlayer = lifeBar;
        ui->cameraObject = camera;
        // Levels count from 1 but the lists from 0, so level 3 is found at index 2. All four lists
        // grow together and end with 20 entries each.
        for (int l = 1; l <= 20; ++l) {
            ui->shortMessage.push_back(shortOf(l));
            ui->longMessage.push_back(longOf(l));
            ui->msgLevel.push_back(msgOf(l));
            ui->missionPosition.push_back(missionPositionOf(l));
        }
        ui->defaultMsg = kDefaultMsg;
        ui->enterLevel = enterLevel;
        ui->missionObject = marker;
        ui->level_2_car = {kLevel2Car};
        ui->level_4_car = {kLevel4Car};
        ui->level_7_car = {kLevel7Car};
        ui->level_11_bike = {kLevel11Bike};
        // Here, unlike the level lists, the index equals the number in the name: index 0 holds
        // entry 0.
        for (int i = 0; i <= 12; ++i)
            ui->level_CheckpointTemplates.push_back({contentTemplate(i)});
        ui->player = player;
        ui->checkVehicleMiniMap = vehicleMarkers;
        ui->randomPlayerPositions = poses;
        ui->watchVideo = watchVideo;
    }

    // Frames of `dt` until `seconds` of unscaled time have passed.
    void run(float seconds, float dt = 0.02f) {
        // Rounds to the nearest frame count, so a quotient falling just short of a whole number
        // loses no frame. One second is 50 frames, 0.25 s becomes 13, and less than half a step
        // runs none.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i)
            engine.frame(dt);
    }
    void frame(float dt = 0.02f) { engine.frame(dt); }

    // Instances of a template made so far (their names end in "(Clone)").
    std::vector<engine::GameObject*> instancesOf(const std::string& templateName) const {
        std::vector<engine::GameObject*> out;
        // The whole name must match, so asking for Content1 does not also return copies of
        // Content12. Inactive copies are included, dead ones are not. The pointers are borrowed,
        // so ask again after running frames that may destroy objects.
        for (auto& go : engine.objects())
            if (go->isAlive() && go->name() == templateName + "(Clone)") out.push_back(go.get());
        return out;
    }
};

} // namespace missiontest
