#pragma once
// An ammunition pickup: spins in place and hands its bullets to the player's active weapon on touch.
#include "engine/core/Component.h"

#include <string>

namespace game {

class SimplePickup : public engine::Behaviour {
public:
    int ammoAmountToAdd = 1;
    std::string playerTag = "Player";
    float rotationSpeed = 100.0f; // degrees per second

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
