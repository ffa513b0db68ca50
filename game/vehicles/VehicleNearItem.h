#pragma once
// The trigger volume carried with the player in the missions that look for a vehicle: a vehicle of the
// kind the running mission wants shows its mini-map icon while it is inside, and hiding the volume
// hides every icon it showed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/vehicles/VehicleType.h"

#include <optional>
#include <vector>

namespace engine {
class Collider;
} // namespace engine

namespace game {

class VehicleNearItem : public engine::Behaviour {
public:
    // The items shown by this volume, once per entry: a vehicle that came in twice is listed twice.
    std::vector<engine::Ref<packages::MiniMapItem>> list;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

    // The kind of vehicle the running mission looks for in `other`, a collider tagged "Vehicle"; none
    // outside those missions, for anything else, and in mission 19 for a car that is not the police's.
    static std::optional<VehicleType::Type> wantedKind(const engine::Collider& other);

private:
    // The vehicle type on `other` when it is of the wanted kind and has an item to show.
    static VehicleType* fitting(const engine::Collider& other);
};

} // namespace game
