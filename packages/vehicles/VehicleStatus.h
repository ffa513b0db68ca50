#pragma once
// Who has a vehicle: parked with nobody in it, left by the player, driven by the traffic, or by the
// player. Kept by the vehicle's traffic driver, or by its parts holder while it has none.

namespace packages {

enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3 };

} // namespace packages
