/*
 * Runs the play scene as a loop between free roam, limited by an energy countdown, and a mission,
 * limited by its own time. Both countdowns share timerCounter, and the flags energyOver and
 * gameOver tell Update which one is running. Awake picks a level and saves it under "Level",
 * EnterLevel starts it from its table row, and kills or the clock lead to CompletedOrNot. The
 * result buttons then reset the counters and start a routine that brings the player back to free
 * roam. Panels freeze the world through a delayed TimeZero, so each way out of one has to restore
 * time scale and volume.
 */
#include "game/missions/UIManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Saturating.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/combat/WeaponShoot.h"
#include "game/frontend/BGSound.h"
#include "game/frontend/Fading.h"
#include "game/services/GoogleMobileAdsDemoScript.h"
#include "game/vehicles/PolicePursuit.h"
#include "packages/minimap/MiniMapItem.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

namespace game {
namespace {

using engine::Prefs;

// The controller's freezes and its silence go through these, so every path out restores both.
void setVolume(float v) {
    engine::AudioListener::setVolume(v);
}
void setTimeScale(float s) {
    engine::Time::setTimeScale(s);
}

std::string money() {
    return "$ " + std::to_string(Prefs::getInt("Total_Money"));
}

// A float the way the game writes one by default: the shortest text that reads back the same.
std::string defaultDecimal(float v) {
    char buf[32];
    // Nine significant digits are enough to tell any two floats apart, so the last pass is
    // faithful for every finite value. For 2.5 the first pass gives "2", which does not read back,
    // and the second gives "2.5".
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

// Takes a reference to a component and switches the object it sits on. An empty reference is
// ignored, so callers need no check of their own. For a GameObject reference the plain overload
// below wins over this template.
template <class T> void setActive(const engine::Ref<T>& target, bool active) {
    if (target) target->gameObject().setActive(active);
}
void setActive(const engine::Ref<engine::GameObject>& target, bool active) {
    if (target) target->setActive(active);
}

// Levels count from 1 and the lists from 0, so level 3 reads element 2. Level 0 wraps to a huge
// index, but the level test comes first and rejects it. The fallback is static because the result
// is returned by reference.
const std::string& entry(const std::vector<std::string>& list, int level) {
    static const std::string none;
    const auto i = static_cast<std::size_t>(level - 1);
    return level >= 1 && i < list.size() ? list[i] : none;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Creation, the first frame, every frame.

void UIManager::Awake() {
    // A later controller simply takes the place of an earlier one; OnDestroy allows for that.
    instance = this;
    // The mini-map's checkpoint items share their one icon through this controller's `cacheItem`, so
    // the finish point can be handed it and a completed mission can hide it.
    packages::MiniMapItem::checkPointIconSlot = [] {
        // The lambda looks the instance up at each call instead of capturing this, so it follows a
        // change of controller and gives null when there is none.
        return UIManager::instance ? &UIManager::instance->cacheItem : nullptr;
    };

    // Exactly one listener: the sound object's gives way to the play camera's.
    if (BGSound* bg = BGSound::Instance()) {
        if (auto* listener = bg->gameObject().getComponent<engine::AudioListener>()) {
            // Disabling comes first so that the old listener is out of use whenever the destroy
            // itself takes effect.
            listener->setEnabled(false);
            engine::destroy(listener);
        }
    }
    if (cameraObject && !cameraObject->getComponent<engine::AudioListener>())
        cameraObject->addComponent<engine::AudioListener>();

    randomizedPlayer();
    setVolume(1.0f);
    // This has to run before logMissionEvent, which reports the currentLevel chosen here.
    RandomLevel();
    if (GoogleMobileAdsDemoScript::Instance()) {
        GoogleMobileAdsDemoScript::LogScreen("PlayArea");
        logMissionEvent();
    }
    // Free roam begins with four minutes of energy. Since gameOver starts out true, the energy
    // countdown is the only one that runs.
    energyOver = false;
    timerCounter = 240.0f;
}

void UIManager::Start() {
    // RandomLevel saved this value during Awake, and SetMission below uses it to place the mission
    // object.
    currentLevel = Prefs::getInt("Level");
    if (messageText) messageText->text = defaultMsg;
    setActive(timerText, false);
    if (rewardText) rewardText->text = money();
    SetMission();
}

void UIManager::OnDestroy() {
    // If another controller has already registered itself, its reference must survive the end of
    // this one.
    if (instance.get() == this) instance = nullptr;
}

void UIManager::Update() {
    // The message line is the HUD's one line of text; a save that cannot be kept is said there once.
    if (messageText)
        if (auto notice = Prefs::takeNotice()) messageText->text = *notice;
    // At most one of these flags may be false at a time. With both false, timerCounter would lose
    // the frame time twice per frame.
    if (!gameOver) TimerDisplay();
    if (!energyOver) EnergyDisplay();

    if (lifePlayer) {
        const float f = lifePlayer->fillAmount();
        // The bar covers a share of the remaining gap each frame: at 0.02 s that is a tenth, so a
        // drop from 1 to 0 shows 0.9, then 0.81. The clamp keeps a long frame from overshooting
        // the target.
        const float t = std::clamp(5.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
        lifePlayer->setFillAmount(f + (amountLife - f) * t);

        // The check reads the drained bar, not the life itself, so the panel comes a few frames after
        // the fatal hit.
        const bool watching = watchVideo && watchVideo->activeSelf();
        if (lifePlayer->fillAmount() <= 0.01f && !watching) {
            openPanel(failedCanvas.get());
            setVolume(0.0f);
            invoke("TimeZero", 1.0f);
            // The shown control doubles as the latch: while it is active the test above fails, so
            // the panel is not reopened on every frame the bar stays empty.
            setActive(watchVideo, true);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Level choice and placement.

void UIManager::RandomLevel() {
    const int mission = Prefs::getInt("Mission");
    // The first pass through the missions goes in order. Only once "Mission" has passed 20 are
    // levels drawn at random.
    if (mission <= kLevelCount) {
        currentLevel = mission;
        Prefs::setInt("Level", mission);
        return;
    }
    int a = engine::Random::range(1, kLevelCount);
    if (a == Prefs::getInt("RandomLevel")) {
        // A draw equal to the last random level moves on by one, wrapping at the end: 7 after 7
        // becomes 8, and 20 after 20 becomes 21 and then 1.
        a += 1;
        if (a == kLevelCount + 1) a = 1;
    }
    // A level that needs a weapon gives way to another while the weapon is not bought.
    const MissionStart& row = *missionStart(a);
    if (!row.randomNeeds.empty() && Prefs::getInt(row.randomNeeds) == 0) a = row.randomElse;
    currentLevel = a;
    Prefs::setInt("Level", a);
    // The level remembered for the next draw is the one really offered, after any substitution for
    // a missing weapon.
    Prefs::setInt("RandomLevel", a);
}

// Puts the player at a random one of the listed poses. An empty list, an empty entry or a missing
// player leaves the position as it is.
void UIManager::randomizedPlayer() {
    if (randomPlayerPositions.empty()) return;
    const int i = engine::Random::range(0, static_cast<int>(randomPlayerPositions.size()) - 1);
    const auto& pose = randomPlayerPositions[static_cast<std::size_t>(i)];
    if (!player || !pose) return;
    player->setPosition(pose->position());
    player->setEulerAngles(pose->eulerAngles());
}

void UIManager::SetMission() {
    if (!missionObject) return;
    missionObject->setActive(true);
    const auto i = static_cast<std::size_t>(currentLevel - 1);
    // A level without a listed position still gets its mission object shown, at the place where it
    // last stood.
    if (currentLevel >= 1 && i < missionPosition.size())
        missionObject->transform().setPosition(missionPosition[i]);
}

// ---------------------------------------------------------------------------------------------------
// The countdowns, life and the freezes.

std::string UIManager::clockText(int minutes, int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    return buf;
}

// Both countdowns step through here, and the caller decides what running out means. The clock
// drops fractions: 125.4 s is 125400 ms, giving 2 minutes and 5 seconds, shown as "02:05". Hours
// are not shown, so a full hour reads "00:00".
bool UIManager::advanceCountdown() {
    timerCounter -= engine::Time::deltaTime();
    // A script may set the counter to any float; the milliseconds stop at the ends of the int range.
    timeSpan = engine::saturatingInt(std::round(static_cast<double>(timerCounter) * 1000.0));
    // Components of the interval, truncated toward zero like the interval's own.
    Minutes = (timeSpan / 60000) % 60;
    Seconds = (timeSpan / 1000) % 60;
    if (timerText) timerText->text = clockText(Minutes, Seconds);
    return timerCounter <= 0.0f;
}

void UIManager::TimerDisplay() {
    if (advanceCountdown()) CompletedOrNot();
}

void UIManager::EnergyDisplay() {
    if (advanceCountdown()) EnergyOver();
}

void UIManager::LifeLoss(float amount) {
    // Damage comes in percent of a full life, so 25 takes 1.0 down to 0.75. Only the target
    // changes here; Update drains the bar towards it and notices when it is empty.
    amountLife -= amount / 100.0f;
}

void UIManager::EnergyOver() {
    setVolume(0.0f);
    // Setting the flag stops Update from calling EnergyDisplay, so this runs once per exhausted
    // countdown.
    energyOver = true;
    openPanel(EnergyOverCanvas.get());
    invoke("TimeZero", 1.0f);
}

// Revives the player in place. The bar is filled directly because a bar left near zero would trip
// the empty check in Update again. The timer and gameOver are left alone, so a running mission
// goes on with the time it had.
void UIManager::RewardLife() {
    amountLife = 1.0f;
    if (lifePlayer) lifePlayer->setFillAmount(1.0f);
    closePanel(failedCanvas.get());
    setTimeScale(1.0f);
    setVolume(1.0f);
    setActive(watchVideo, false);
}

void UIManager::RewardEnergy() {
    energyOver = false;
    timerCounter = 240.0f;
    closePanel(EnergyOverCanvas.get());
    setTimeScale(1.0f);
    setVolume(1.0f);
}

void UIManager::TimeZero() {
    setTimeScale(0.0f);
}

void UIManager::BTSound() {
    playClickSound();
}

void UIManager::openPanel(engine::Animation* panel) {
    if (!panel) return;
    // A previous closePanel leaves the state's speed at -1, so it has to be set forward again
    // before playing.
    if (engine::AnimationState* s = panel->clip() ? panel->state(panel->clip()->name()) : nullptr)
        s->speed = 1.0f;
    panel->play();
}

void UIManager::closePanel(engine::Animation* panel) {
    if (!panel) return;
    if (engine::AnimationState* s = panel->clip() ? panel->state(panel->clip()->name()) : nullptr) {
        s->speed = -1.0f;
        // Playing backwards has to start from the end, since a reversed clip at time zero has
        // nothing left to run through.
        s->time = s->length();
    }
    panel->play();
}

// ---------------------------------------------------------------------------------------------------
// Mission start, progress and outcome.

Fading* UIManager::fader() {
    return gameObject().getComponent<Fading>();
}

void UIManager::EnterLevel() {
    BTSound();
    // Stops the energy countdown, leaving timerCounter free for the mission's time limit.
    energyOver = true;
    currentLevel = Prefs::getInt("Level");
    if (const MissionStart* row = missionStart(currentLevel)) {
        if (!row->delayed) {
            commonStart(*row);
            furtherSetUp(*row);
            writeLabel(*row);
        } else {
            // For the second until FadeIN both flags are true, so neither countdown runs while the
            // screen fades.
            if (Fading* f = fader()) f->levelUp();
            invoke("FadeIN", 1.0f);
        }
    }
    onMission = true;
}

void UIManager::FadeIN() {
    // The delayed call carries no arguments, so the row is looked up again from currentLevel. Rows
    // that are not delayed were already set up in EnterLevel and must not be set up twice.
    const MissionStart* row = missionStart(currentLevel);
    if (!row || !row->delayed) return;
    commonStart(*row);
    furtherSetUp(*row);
    writeLabel(*row);
}

void UIManager::commonStart(const MissionStart& row) {
    timerCounter = row.timeLimit;
    setActive(timerText, true);
    if (messageText) messageText->text = entry(msgLevel, currentLevel);
    closePanel(LevelCanvas.get());
    setActive(missionObject, false);
    setActive(enterLevel, false);
    // Clearing this flag is what lets Update run the mission countdown, from the limit set above.
    gameOver = false;
}

// Entry 0 is the pistol and entry 1 the AK-47, as furtherSetUp passes them. A missing weapon list,
// slot or WeaponShoot component leaves the damage unchanged.
void UIManager::setShotDamage(int weaponEntry, int damage) {
    ChangeGun* guns = ChangeGun::instance.get();
    if (!guns || weaponEntry >= static_cast<int>(guns->weaponGeneric.size())) return;
    if (auto& weapon = guns->weaponGeneric[static_cast<std::size_t>(weaponEntry)])
        if (auto* shoot = weapon->gameObject().getComponent<WeaponShoot>()) shoot->damageLife = damage;
}

void UIManager::furtherSetUp(const MissionStart& row) {
    const engine::Prefab* vehicle = nullptr;
    switch (row.vehicle) {
    case MissionVehicle::Level2Car:
        vehicle = &level_2_car;
        break;
    case MissionVehicle::Level4Car:
        vehicle = &level_4_car;
        break;
    case MissionVehicle::Level11Bike:
        vehicle = &level_11_bike;
        break;
    case MissionVehicle::None:
        break;
    }
    if (row.markers) setActive(checkVehicleMiniMap, true);
    if (vehicle && *vehicle) engine::instantiate(*vehicle);
    if (row.contentEntry >= 0 &&
        static_cast<std::size_t>(row.contentEntry) < level_CheckpointTemplates.size()) {
        if (engine::GameObject* content =
                engine::instantiate(level_CheckpointTemplates[static_cast<std::size_t>(row.contentEntry)]))
            level_Checkpoint = content;
    }
    if (row.pistolDamage) setShotDamage(0, row.pistolDamage);
    if (row.akDamage) setShotDamage(1, row.akDamage);
    if (player) {
        // The rotation is applied once, on whichever side of the move the row asks for.
        if (row.rotationBeforePosition && row.playerRotation)
            player->setLocalEulerAngles(*row.playerRotation);
        if (row.playerPosition) player->setPosition(*row.playerPosition);
        if (!row.rotationBeforePosition && row.playerRotation)
            player->setLocalEulerAngles(*row.playerRotation);
    }
}

int UIManager::counterValue(MissionCounter c) const {
    switch (c) {
    case MissionCounter::Kills:
        return citizenDead;
    case MissionCounter::MoneyEarned:
        return totalMoneyEarned;
    case MissionCounter::BulletsEarned:
        return totalBulletsEarned;
    case MissionCounter::Smashes:
        return totalsmash;
    case MissionCounter::Kilometres:
        return engine::saturatingInt(totalKM);
    case MissionCounter::None:
        return 0;
    }
    // Reached only by a value outside the enumeration, as each named counter returns above.
    return 0;
}

// Distance keeps its decimals on the label, while comparisons and rewards use the whole number
// from counterValue.
std::string UIManager::counterText(MissionCounter c) const {
    return c == MissionCounter::Kilometres ? defaultDecimal(totalKM) : std::to_string(counterValue(c));
}

std::string UIManager::labelText(const MissionStart& row) const {
    return counterText(row.label) + std::string(row.labelSuffix);
}

void UIManager::writeLabel(const MissionStart& row) {
    if (row.label == MissionCounter::None) return;
    setActive(targetText, true);
    if (targetText) targetText->text = labelText(row);
}

void UIManager::deadEnemyCount() {
    // Every kill reported here is the player's doing, on a mission or not: the police hear of it.
    if (PolicePursuit* police = PolicePursuit::instance.get()) police->Crime();
    const MissionKills* rule = missionKills(currentLevel);
    if (!rule) return;
    switch (rule->counts) {
    case KillsCount::Never:
        return;
    case KillsCount::Always:
        break;
    case KillsCount::WithGun:
        // With no weapon controller to ask, the kill is not counted; the vehicle rule below does
        // the same.
        if (!ChangeGun::instance || ChangeGun::instance->currentGun != rule->gun) return;
        break;
    case KillsCount::InVehicle:
        if (!packages::VehicleManager::manager || !packages::VehicleManager::manager->isCarDrive) return;
        break;
    }

    citizenDead = engine::saturatingAdd(citizenDead, 1);
    // Safe to dereference: the kill rule was found for this level, and both tables cover levels 1
    // to 20.
    const MissionStart& row = *missionStart(currentLevel);
    if (row.label == MissionCounter::Kills && targetText) targetText->text = labelText(row);
    // With completeAt at 10, the tenth kill asks for the outcome, and so does each one after it.
    // CompletedOrNot ignores the extra calls once gameOver is set.
    if (rule->completeAt && citizenDead >= rule->completeAt) CompletedOrNot();
}

// Called both by kills and by the expired clock, so it may find the mission done, failed or still
// open. With time left and the goal not reached, it changes no state and the mission goes on.
void UIManager::CompletedOrNot() {
    const MissionOutcome* row = missionOutcome(currentLevel);
    const float T = timerCounter;

    // Levels 8 and 14 rewrite their label on every call in time, whatever comes next.
    if (row && row->needs == MissionCounter::MoneyEarned && T >= 0.0f && targetText)
        targetText->text = labelText(*missionStart(currentLevel));

    // A mission already decided cannot succeed again, which keeps the reward from being paid
    // twice.
    bool success = row && !gameOver;
    if (success) {
        switch (row->test) {
        case MissionTest::TimeUp:
            // Here running out of time is the goal, so the clock's own call brings success. Under
            // InTime that same call can only end in failure.
            success = T <= 0.0f;
            break;
        case MissionTest::InTime:
            success = T > 0.0f;
            break;
        case MissionTest::NotLate:
            success = T >= 0.0f;
            break;
        }
        if (row->needs != MissionCounter::None && counterValue(row->needs) < row->needed) success = false;
    }

    if (success) {
        if (row->needs == MissionCounter::MoneyEarned) setActive(targetText, false);
        // A row that pays per count multiplies: 50 per kill with 7 kills would give 350. Otherwise
        // the fixed amount is paid.
        const int amount = row->paidPer != MissionCounter::None
                               ? engine::saturatingMul(row->rewardPerCount, counterValue(row->paidPer))
                               : row->fixedReward;
        if (completedRewardText) completedRewardText->text = std::to_string(amount);
        // A long career stops at the largest balance the store holds rather than wrapping into debt.
        Prefs::setInt("Total_Money", engine::saturatingAdd(Prefs::getInt("Total_Money"), amount));
        if (rewardText) rewardText->text = money();
        openPanel(completedCanvas.get());
        if (row->hidesVehicleMarkers) setActive(checkVehicleMiniMap, false);
        if (row->hidesCheckpoint) setActive(level_Checkpoint, false);
        if (row->hidesCacheItem) setActive(cacheItem, false);
        if (row->hidesTargetText) setActive(targetText, false);
        setVolume(0.0f);
        invoke("TimeZero", 0.7f);
        gameOver = true;
        // Only the progress count moves on here. "Level" keeps the finished mission until
        // NextClick chooses another, so a retry offers the same level again.
        Prefs::setInt("Mission", engine::saturatingAdd(Prefs::getInt("Mission"), 1));
        return;
    }

    // Reached when no success was found; it fails the mission only if the time is up and no result
    // stands yet.
    if (T <= 0.0f && !gameOver) {
        gameOver = true;
        setVolume(0.0f);
        openPanel(failedCanvas.get());
        invoke("TimeZero", 0.7f);
    }
}

// ---------------------------------------------------------------------------------------------------
// The buttons.

void UIManager::ShowMessage(bool temp) {
    if (temp) {
        // "Level" is read again so that the text matches the saved offer, as ClickLevel and
        // EnterLevel also do.
        currentLevel = Prefs::getInt("Level");
        for (std::size_t i = 0; i < 2 && i < shortMessageText.size(); ++i)
            if (shortMessageText[i]) shortMessageText[i]->text = entry(shortMessage, currentLevel);
        setActive(enterLevel, true);
    } else {
        setActive(enterLevel, false);
    }
}

void UIManager::ClickLevel() {
    BTSound();
    currentLevel = Prefs::getInt("Level");
    if (longMessageText) longMessageText->text = entry(longMessage, currentLevel);
    openPanel(LevelCanvas.get());
}

void UIManager::CancelMission() {
    BTSound();
    closePanel(LevelCanvas.get());
}

void UIManager::PauseBT() {
    BTSound();
    openPanel(pauseCanvas.get());
    setVolume(0.0f);
    // The pause's own freeze runs as a routine of its own name, so that resuming can call off this one
    // without touching a result panel's freeze that may be pending too.
    stopRoutines("PauseFreeze");
    startRoutine("PauseFreeze", pauseFreeze());
}

engine::Routine UIManager::pauseFreeze() {
    co_await engine::wait(0.7f);
    TimeZero();
}

void UIManager::ResumeBT() {
    BTSound();
    // A resume within 0.7 s of pausing would otherwise be followed by the pause's freeze, leaving the
    // world stopped behind a closed panel.
    stopRoutines("PauseFreeze");
    closePanel(pauseCanvas.get());
    setTimeScale(1.0f);
    setVolume(1.0f);
}

void UIManager::HomeBT() {
    BTSound();
    // Reverses the handover made in Awake: the camera's listener goes first, then the sound object
    // gets one back, so that two are never enabled together.
    if (BGSound* bg = BGSound::Instance()) {
        if (cameraObject)
            if (auto* listener = cameraObject->getComponent<engine::AudioListener>()) {
                listener->setEnabled(false);
                engine::destroy(listener);
            }
        if (!bg->gameObject().getComponent<engine::AudioListener>())
            bg->gameObject().addComponent<engine::AudioListener>();
    }
    // The pause froze time, and the scale has to be normal again before another scene starts.
    setTimeScale(1.0f);
    engine::SceneManager::load("Splash");
}

void UIManager::RestartBT() {
    BTSound();
    setTimeScale(1.0f);
    engine::SceneManager::load("PlayArea");
}

void UIManager::logMissionEvent() {
    GoogleMobileAdsDemoScript::LogEvent("Mission", std::to_string(currentLevel), "Level", 0);
}

// Marks the mission as over and clears the counters, so that the next one counts from zero.
void UIManager::prepareReturn() {
    gameOver = true;
    totalMoneyEarned = 0;
    totalBulletsEarned = 0;
    citizenDead = 0;
    totalKM = 0.0f;
    totalsmash = 0;
}

void UIManager::NextClick() {
    setTimeScale(1.0f);
    if (Fading* f = fader()) f->fadeDir = 1.0f;
    // The routine waits a second before it does anything, so RandomLevel below has already set the
    // new level by the time the routine calls SetMission.
    startRoutine("NextMission", NextMission());
    prepareReturn();
    setActive(checkVehicleMiniMap, false);
    RandomLevel();
    logMissionEvent();
}

// Shared by both retry buttons. Unlike NextClick it does not choose a new level. It also restores
// life, and it sets gameOver because a mission lost through an empty life bar had not been marked
// as over.
void UIManager::retry(const char* routineName, engine::Routine routine) {
    setTimeScale(1.0f);
    if (Fading* f = fader()) f->fadeDir = 1.0f;
    startRoutine(routineName, std::move(routine));
    gameOver = true;
    energyOver = false;
    timerCounter = 240.0f;
    prepareReturn();
    amountLife = 1.0f;
    if (lifePlayer) lifePlayer->setFillAmount(1.0f);
}

void UIManager::RetryClick() {
    retry("NextMission", NextMission());
}

void UIManager::RetryFailedClick() {
    retry("RetryMission", RetryMission());
    // Otherwise a second life-out after the retry would find the control still up and open nothing.
    setActive(watchVideo, false);
}

engine::Routine UIManager::NextMission() {
    return returnToFreeRoam(completedCanvas, "NextMission");
}
engine::Routine UIManager::RetryMission() {
    return returnToFreeRoam(failedCanvas, "RetryMission");
}

// Both parameters are taken by value because the coroutine outlives the call that made it;
// references to the caller's temporaries would dangle after the first wait.
engine::Routine UIManager::returnToFreeRoam(engine::Ref<engine::Animation> panel, std::string routineName) {
    co_await engine::wait(1.0f);
    closePanel(panel.get());
    if (messageText) messageText->text = defaultMsg;
    setActive(timerText, false);
    SetMission();
    if (auto& vm = packages::VehicleManager::manager) vm->isCarDrive = false;
    onMission = false;
    energyOver = false;
    // The energy time is running again from here, so a player who must first leave a vehicle has
    // used about two seconds of it when placed.
    timerCounter = 240.0f;
    auto& traffic = packages::TrafficManager::manager;
    if (traffic && traffic->vehicleCamera && traffic->vehicleCamera->enabled()) {
        // The player has to leave the vehicle before being moved, hence the pause between this
        // call and randomizedPlayer.
        if (auto& vm = packages::VehicleManager::manager) vm->GetOutVehicle();
        co_await engine::wait(2.0f);
    }
    randomizedPlayer();
    setVolume(1.0f);
    if (ChangeGun* guns = ChangeGun::instance.get()) {
        guns->currentGun = 0;
        guns->showGun();
    }
    setActive(targetText, false);
    if (Fading* f = fader()) f->BeginFade(-1.0f);
    // Also ends a second run under the same name, such as one started by another click. It stands
    // last so that no step of this run is lost.
    stopRoutines(routineName);
}

void UIManager::AmmoClick() {
    BTSound();
    openPanel(AmmoCanvas.get());
}

void UIManager::AmmoCancelClick() {
    BTSound();
    closePanel(AmmoCanvas.get());
}

void UIManager::WatchVideoLife() {
    BTSound();
    if (!platform::Platform::network().isReachable()) return;
    // The life and energy buttons show the same ad and differ only in this flag, which is
    // therefore set before the call.
    GoogleMobileAdsDemoScript::life = true;
    if (auto* ads = GoogleMobileAdsDemoScript::Instance()) ads->Show_R();
}

void UIManager::WatchVideoEnergy() {
    BTSound();
    if (!platform::Platform::network().isReachable()) return;
    GoogleMobileAdsDemoScript::life = false;
    if (auto* ads = GoogleMobileAdsDemoScript::Instance()) ads->Show_R();
}

void UIManager::CancelTryAgain() {
    BTSound();
    closePanel(TryAgainCanvas.get());
}

void UIManager::RemoveVehicle_destroyed(engine::Transform* temp) {
    if (!player) return;
    auto* nearest = player->gameObject().getComponent<GetNearestEnemy>();
    if (!nearest) return;
    // Erases the first entry that refers to the given transform. A list that does not hold it
    // stays unchanged, so the vehicle need not be in both.
    auto drop = [&](std::vector<engine::Ref<engine::Transform>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == temp; });
        if (it != list.end()) list.erase(it);
    };
    drop(nearest->enemies);
    drop(nearest->inViewEnemies);
}

} // namespace game

using game::UIManager;
DT_REGISTER(UIManager, engine::Behaviour) {
    DT_FIELDS(c, pauseCanvas, completedCanvas, failedCanvas, LevelCanvas, AmmoCanvas, EnergyOverCanvas,
              TryAgainCanvas, timerText, rewardText, messageText, shortMessageText, longMessageText,
              completedRewardText, targetText, lifePlayer, cameraObject, timerCounter);
    // These three are recomputed from timerCounter at each countdown step, so a value written from
    // outside would not last.
    DT_READ_ONLY(c, timeSpan, Minutes, Seconds);
    DT_FIELDS(c, currentLevel, gameOver, energyOver, shortMessage, longMessage, msgLevel, defaultMsg,
              enterLevel, amountLife);
    DT_READ_ONLY(c, citizenDead, totalKM, totalMoneyEarned, totalBulletsEarned, totalsmash);
    DT_FIELDS(c, missionPosition, missionObject, level_2_car, level_4_car, level_7_car, level_11_bike,
              level_CheckpointTemplates, player, level_Checkpoint, cacheItem, checkVehicleMiniMap, onMission,
              randomPlayerPositions, watchVideo);
    DT_STATICS(c, instance);
    // TimeZero and FadeIN are also passed to invoke as strings, which the compiler does not check,
    // so a rename has to be made in both places.
    DT_OPS(c, RandomLevel, randomizedPlayer, SetMission, TimerDisplay, EnergyDisplay, LifeLoss, EnergyOver,
           RewardLife, RewardEnergy, TimeZero, BTSound, EnterLevel, FadeIN, deadEnemyCount, CompletedOrNot,
           ShowMessage, ClickLevel, CancelMission, PauseBT, ResumeBT, HomeBT, RestartBT, NextClick,
           RetryClick, RetryFailedClick, AmmoClick, AmmoCancelClick, WatchVideoLife, WatchVideoEnergy,
           CancelTryAgain, RemoveVehicle_destroyed);
}
