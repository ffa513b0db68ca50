#pragma once
// The traffic's vehicles, and the mix the traffic manager spawns round the player:
//   "Car"        a car of a street style driven by the traffic: its controller on, a TrafficDriver
//                (status AI), removed far away out of view (a DestroyFarObject counting it as a
//                vehicle), a driver seated at the wheel;
//   "Motorbike"  a motorbike of the traffic, the same, its rider astride.
// The parked ones are the vehicle templates' "ParkedCar" and "ParkedBike".
#include "content/people/PersonLook.h"

namespace engine {
class GameObject;
}
namespace packages {
class TrafficManager;
}

namespace content::vehicles {

class TrafficTemplates {
public:
    static constexpr const char* kCar = "Car";
    static constexpr const char* kMotorbike = "Motorbike";
    // Parked vehicles the traffic keeps round the player at once, besides its moving ones.
    static constexpr int kParked = 6;

    // A person of the street seated on `vehicle`'s "SitPoint" (at the wheel, or astride a bike), posed
    // once: named "Driver", his root at the seat, and the vehicle parts holder's driver, thrown out with
    // a cry when the player takes the vehicle.
    static engine::GameObject* seatDriver(engine::GameObject& vehicle, people::PersonKind kind);
    static engine::GameObject* seatDriver(engine::GameObject& vehicle);
    // The traffic's templates, their weights (mostly cars) and the parked vehicles.
    static void traffic(packages::TrafficManager& manager, int maxVehicles);
};

} // namespace content::vehicles
