#pragma once
// The kind of a vehicle that a mission may send the player to find, on the vehicle's collider tagged
// "Vehicle", with the vehicle's own mini-map item: kept switched off, so its icon stays hidden until
// the player's vehicle volume (VehicleNearItem) shows it in the right mission.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace packages {
class MiniMapItem;
} // namespace packages

namespace game {

class VehicleType : public engine::Behaviour {
public:
    enum class Type { Car = 0, Bike = 1, RedCar = 2 };

    Type type = Type::Car;
    engine::Ref<packages::MiniMapItem> miniMapItem;
};

} // namespace game
