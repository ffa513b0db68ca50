#pragma once
// The few calls that other subsystems make on the play scene's mission controller, without its whole
// class: each reaches the live `UIManager` and does nothing (or reads false) when there is none.
// Weapons, the player's trigger and the ad service include this, not UIManager.h, so the controller
// can include theirs.

namespace engine {
class Animation;
}

namespace game::missionControl {

void LifeLoss(float amount);         // an enemy's hit on the player
void ShowMessage(bool temp);         // the player steps on or off the mission marker
void RewardLife();                   // a rewarded video watched for life
void RewardEnergy();                 // a rewarded video watched for free-roam time
bool onMission();                    // a mission started and not yet returned from
engine::Animation* TryAgainCanvas(); // the no-video panel, or nullptr

} // namespace game::missionControl
