/*
 * Forwards calls to the play scene's controller, reading UIManager::instance afresh each time
 * instead of keeping a pointer, so a replaced controller is picked up on the next call.
 */
#include "game/missions/MissionControl.h"

#include "game/missions/UIManager.h"

namespace game::missionControl {

void LifeLoss(float amount) {
    if (UIManager* ui = UIManager::instance.get()) ui->LifeLoss(amount);
}

void ShowMessage(bool temp) {
    if (UIManager* ui = UIManager::instance.get()) ui->ShowMessage(temp);
}

void RewardLife() {
    if (UIManager* ui = UIManager::instance.get()) ui->RewardLife();
}

void RewardEnergy() {
    if (UIManager* ui = UIManager::instance.get()) ui->RewardEnergy();
}

bool onMission() {
    const UIManager* ui = UIManager::instance.get();
    return ui && ui->onMission;
}

// Null can mean no controller or a controller without the panel set.
engine::Animation* TryAgainCanvas() {
    const UIManager* ui = UIManager::instance.get();
    return ui ? ui->TryAgainCanvas.get() : nullptr;
}

} // namespace game::missionControl
