#pragma once
// The vehicles the city's templates make, placed by their wheels' contact with the ground (a template's
// pose is relative to where it is placed, so "spawn ParkedCar at" a kerb-side point stands it there).
// The play scene registers them, with what its missions mark them with:
//   "ParkedCar"   a car of a street style (hatchback, saloon, van or taxi), nobody in it, engine off,
//                 handbrake on;
//   "ParkedBike"  a motorbike on its stand, nobody on it.
// Both carry their parts holder (CarComponents or BikeComponents) with the door trigger tagged
// "HandleTrigger" at the driver's door, the seat, the door, an inactive "Explosion" and the "Cross"
// target-marker template.
#include "content/vehicles/VehicleLook.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class GameObject;
}

namespace content::vehicles {

class VehicleTemplates {
public:
    static constexpr const char* kParkedCar = "ParkedCar";
    static constexpr const char* kParkedBike = "ParkedBike";

    // A street style drawn from the engine's random source (a taxi now and then, never the police).
    static VehicleStyle streetStyle();
    // A vehicle of `look` as the templates make it: standing still, nobody at the wheel.
    static engine::GameObject* parked(const VehicleLook& look);
    // The parts holder of a car or a motorbike, its door trigger and its explosion object, on `root`.
    static void fitParts(engine::GameObject& root, VehicleStyle style);
    // Tags `root` "Vehicle" and marks it for the missions that send the player to find one: its kind, on
    // the vehicle and on its door trigger (which some missions read), and its mini-map car icon, off
    // until a mission shows it.
    static void markForMissions(engine::GameObject& root, game::VehicleType::Type kind);
};

} // namespace content::vehicles
