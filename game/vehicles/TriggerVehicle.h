#pragma once
// The player's trigger logic: what the player reacts to on walking into a trigger volume. For now the
// mission marker: standing in it on foot offers the level's prompt, leaving it takes the prompt away.
#include "engine/core/Component.h"

namespace game {

class TriggerVehicle : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // On foot: the traffic manager's follow camera is the one in use, or with no traffic manager
    // holding one, the vehicle package reports no drive.
    static bool playerOnFoot();
};

} // namespace game
