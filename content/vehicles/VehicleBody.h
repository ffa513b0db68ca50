#pragma once
// A car or a motorbike made of its style's shared meshes, painted in its look's colours, with the parts a
// controller and the game find by name (VehicleBody::part searches the whole vehicle):
//   "WheelFL", "WheelFR", "WheelRL", "WheelRR"  a car's wheel pivots at the wheel centres: turn the front
//                                               ones about their local y to steer;
//   "WheelFront", "WheelRear"                   the motorbike's, the front one under its fork;
//   "Tyre"                                      under each wheel pivot, the part that spins (about its x);
//   "Fork"                                      the motorbike's fork, steered about its local y (its
//                                               parent "SteeringHead" holds it at the fork's rake);
//   "SitPoint"                                  where the driver's hips sit;
//   "DoorL", "DoorR"                            a car's front door hinges: yaw them to swing the door open
//                                               (openDoor);
//   "DriverDoor"                                where someone stands to get in, on the driver's (left) side;
//   "LightBar"                                  the police car's, with "LampRed" and "LampBlue";
//   "Headlights", "TailLights", "BrakeLights", "ReverseLights"  the lamps, lit by VehicleLights.
// The root has a VehicleLights. Positions agree with VehicleMetrics::of(look.style).
#include "content/vehicles/VehicleLook.h"

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace content::vehicles {

class VehicleBody {
public:
    static engine::GameObject* build(const VehicleLook& look, engine::Transform* parent = nullptr,
                                     std::string name = "");
    // The part of that name anywhere below `vehicle`, null if it has none.
    static engine::Transform* part(engine::GameObject& vehicle, std::string_view name);
    // Turns the front wheels (or the motorbike's fork) `degrees` about +y: positive to the right.
    static void steer(engine::GameObject& vehicle, float degrees);
    // Swings a front door open by `degrees` (0 shut); the rear edge of the door moves out.
    static void openDoor(engine::GameObject& vehicle, bool left, float degrees);
};

} // namespace content::vehicles
