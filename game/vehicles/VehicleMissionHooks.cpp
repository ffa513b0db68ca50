/*
 * Connects the missions to the vehicle package through three function pointers. The get-in rules
 * compare the manager's status, which TriggerVehicle may have copied at the door, with what the
 * current level expects, then set `isCarDrive` and in some levels bring in new mission content.
 * The other two hooks pass on what the driven vehicle touches and add up the distance driven.
 */
#include "game/vehicles/VehicleMissionHooks.h"

#include "engine/core/Template.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/missions/CheckPoint.h"
#include "game/missions/UIManager.h"
#include "game/vehicles/TriggerVehicle.h"
#include "packages/vehicles/VehicleDashboard.h"
#include "packages/vehicles/VehicleManager.h"
#include "packages/vehicles/VehicleParts.h"

#include <cstdio>
#include <string>

namespace game::vehicleMissionHooks {

namespace {

using packages::VehicleStatus;

void checkpoint(UIManager& ui, std::size_t k) {
    // An index past the templates leaves the current content in place. `k` is a template index,
    // not the level number: level 9 uses 7 and level 11 uses 9.
    if (k >= ui.level_CheckpointTemplates.size()) return;
    if (engine::GameObject* content = engine::instantiate(ui.level_CheckpointTemplates[k]))
        ui.level_Checkpoint = content;
}

void hideMarkers(UIManager& ui) {
    if (ui.checkVehicleMiniMap) ui.checkVehicleMiniMap->setActive(false);
}

// The variable exists for its initialiser, which sets the pointers during static initialisation
// without anyone calling it.
const bool registered = [] {
    packages::VehicleManager::missionRules = &getInRules;
    packages::VehicleParts::onPlayerVehicleTrigger = &playerVehicleTrigger;
    packages::VehicleDashboard::onForwardDrive = &driveDistance;
    return true;
}();

} // namespace

void getInRules(packages::VehicleManager& manager) {
    UIManager* ui = UIManager::instance.get();
    if (!ui || !ui->onMission) return;
    const VehicleStatus status = manager.status;
    switch (ui->currentLevel) {
    case 3:
        // A status that does not fit returns before anything changes, here and in the other
        // levels, so `isCarDrive` and the mission content stay as they were.
        if (status != VehicleStatus::AI) return;
        checkpoint(*ui, 1);
        manager.isCarDrive = true;
        hideMarkers(*ui);
        break;
    case 4:
        if (status != VehicleStatus::EmptyOff) return;
        checkpoint(*ui, 2);
        manager.isCarDrive = true;
        break;
    case 5:
        if (status != VehicleStatus::AI) return;
        checkpoint(*ui, 3);
        hideMarkers(*ui);
        manager.isCarDrive = true;
        break;
    case 9:
        if (status != VehicleStatus::EmptyOff) return;
        checkpoint(*ui, 7);
        manager.isCarDrive = true;
        break;
    case 10:
        if (status != VehicleStatus::AI) return;
        hideMarkers(*ui);
        manager.isCarDrive = true;
        break;
    case 11:
        if (status != VehicleStatus::EmptyOff) return;
        manager.isCarDrive = true;
        // Must come before `checkpoint`, which overwrites this reference; afterwards the old
        // content could no longer be hidden through it.
        if (ui->level_Checkpoint) ui->level_Checkpoint->setActive(false);
        checkpoint(*ui, 9);
        break;
    case 14:
        if (status != VehicleStatus::EmptyOff) return;
        manager.isCarDrive = true;
        break;
    default:
        break;
    }
}

void playerVehicleTrigger(engine::GameObject& vehicle, engine::Collider& other, bool bike) {
    engine::GameObject& o = other.gameObject();
    if (o.compareTag("Checkpoint")) {
        // The route is looked up from the touched checkpoint through its parents.
        if (auto* route = o.getComponentInParent<CheckPoint>()) route->nextCheckpoint();
    } else if (o.compareTag("Finish")) {
        if (UIManager* ui = UIManager::instance.get()) ui->CompletedOrNot();
    } else if (!bike && o.compareTag("Money")) {
        // The player seated in the car collects it, as if he had walked into it.
        if (auto* player = vehicle.getComponentInChildren<TriggerVehicle>()) player->EarnMoney(&o);
    }
}

void driveDistance(float v, float dt) {
    UIManager* ui = UIManager::instance.get();
    if (!ui) return;
    const bool level17 = engine::Prefs::getInt("Level") == 17;
    if (ui->targetText && ui->targetText->isActiveAndEnabled() && level17 && ui->onMission) {
        // Distance grows only while the label is active. With `v` at 60 and `dt` at 0.02, one call
        // adds 60 * 0.02 / 3000 = 0.0004.
        ui->totalKM = ui->totalKM + v * dt / 3000.0f;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(ui->totalKM));
        ui->targetText->text = std::string(buf) + "/5.00 KM";
    }
    // Kept outside the label test, so a distance already above 5 still completes the mission when
    // the label is hidden. Exactly 5 is not enough.
    if (level17 && ui->onMission && !ui->gameOver && ui->totalKM > 5.0f) ui->CompletedOrNot();
}

} // namespace game::vehicleMissionHooks
