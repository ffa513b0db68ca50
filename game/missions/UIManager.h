#pragma once
// The play scene's mission controller: the level on offer, the mission and energy countdowns, the
// player's life, mission start and outcome, and every button of the in-play panels.
#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/FilledImage.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionTable.h"

#include <string>
#include <vector>

namespace game {

class Fading;

class UIManager : public engine::Behaviour {
public:
    engine::Ref<engine::Animation> pauseCanvas;
    engine::Ref<engine::Animation> completedCanvas;
    engine::Ref<engine::Animation> failedCanvas;
    engine::Ref<engine::Animation> LevelCanvas;
    engine::Ref<engine::Animation> AmmoCanvas;
    engine::Ref<engine::Animation> EnergyOverCanvas;
    engine::Ref<engine::Animation> TryAgainCanvas;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Text> messageText;
    std::vector<engine::Ref<engine::Text>> shortMessageText;
    engine::Ref<engine::Text> longMessageText;
    engine::Ref<engine::Text> completedRewardText;
    engine::Ref<engine::Text> targetText;
    engine::Ref<engine::FilledImage> lifePlayer;
    engine::Ref<engine::GameObject> cameraObject;
    float timerCounter = 0.0f;
    int timeSpan = 0; // the countdown as whole milliseconds, split into Minutes and Seconds
    int Minutes = 0;
    int Seconds = 0;
    int currentLevel = 0;
    bool gameOver = true;
    bool energyOver = false;
    std::vector<std::string> shortMessage;
    std::vector<std::string> longMessage;
    std::vector<std::string> msgLevel;
    std::string defaultMsg;
    engine::Ref<engine::GameObject> enterLevel;
    static inline engine::Ref<UIManager> instance;
    float amountLife = 1.0f;
    int citizenDead = 0;
    float totalKM = 0.0f;
    int totalMoneyEarned = 0;
    int totalBulletsEarned = 0;
    int totalsmash = 0;
    std::vector<glm::vec3> missionPosition;
    engine::Ref<engine::GameObject> missionObject;
    engine::Prefab level_2_car;
    engine::Prefab level_4_car;
    engine::Prefab level_7_car;
    engine::Prefab level_11_bike;
    std::vector<engine::Prefab> level_CheckpointTemplates;
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::GameObject> level_Checkpoint;
    engine::Ref<engine::GameObject> cacheItem;
    engine::Ref<engine::GameObject> checkVehicleMiniMap;
    bool onMission = false;
    std::vector<engine::Ref<engine::Transform>> randomPlayerPositions;
    engine::Ref<engine::GameObject> watchVideo;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Level choice, placement and the two countdowns.
    void RandomLevel();
    void randomizedPlayer();
    void SetMission();
    void TimerDisplay();
    void EnergyDisplay();
    void LifeLoss(float amount);
    void EnergyOver();
    void RewardLife();
    void RewardEnergy();
    void TimeZero();
    void BTSound();

    // Mission start, progress and outcome.
    void EnterLevel();
    void FadeIN();
    void deadEnemyCount();
    void CompletedOrNot();

    // Buttons of the in-play panels.
    void ShowMessage(bool temp);
    void ClickLevel();
    void CancelMission();
    void PauseBT();
    void ResumeBT();
    void HomeBT();
    void RestartBT();
    void NextClick();
    void RetryClick();
    void RetryFailedClick();
    void AmmoClick();
    void AmmoCancelClick();
    void WatchVideoLife();
    void WatchVideoEnergy();
    void CancelTryAgain();
    void RemoveVehicle_destroyed(engine::Transform* temp);

    // Opening plays a panel's clip forwards from wherever it is; closing runs it backwards from its end.
    static void openPanel(engine::Animation* panel);
    static void closePanel(engine::Animation* panel);
    // "04:00" for 240 s, the way both countdowns show their time.
    static std::string clockText(int minutes, int seconds);

private:
    engine::Routine NextMission();
    engine::Routine RetryMission();
    engine::Routine pauseFreeze();
    engine::Routine returnToFreeRoam(engine::Ref<engine::Animation> panel, std::string routineName);
    bool advanceCountdown(); // true once the countdown has run out
    void retry(const char* routineName, engine::Routine routine);
    void commonStart(const MissionStart& row);
    void furtherSetUp(const MissionStart& row);
    void writeLabel(const MissionStart& row);
    std::string labelText(const MissionStart& row) const; // the counter and the row's suffix: "7/10"
    int counterValue(MissionCounter c) const;
    std::string counterText(MissionCounter c) const;
    void prepareReturn();
    void logMissionEvent();
    Fading* fader();
    void setShotDamage(int weaponEntry, int damage);
};

} // namespace game
