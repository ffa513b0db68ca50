#pragma once
// On the player: getting into a car or onto a motorbike and out again. Standing in a vehicle's door
// trigger, the player's trigger logic calls `entryCheck` every physics step; once entry is asked for
// (F held with the keyboard, the get-in button's request on touch) the door swings open, the player
// steps in and sits at the seat (his body carried by the vehicle, his own capsule and controls off), the
// door shuts, and the vehicle is his: its status Player, its controller on, the vehicle camera on. When
// the drive request ends, he steps out beside the driver's door where there is room, and the vehicle is
// left to itself (EmptyOn), its controller off and its brakes on.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace packages {

class VehicleParts;

enum class EntryPhase { OnFoot = 0, Opening = 1, Entering = 2, Closing = 3, Seated = 4, Leaving = 5 };

class VehicleEntry : public engine::Behaviour {
public:
    float doorAngle = 65.0f;     // degrees the door swings open
    float doorSeconds = 0.35f;   // to swing it open, and again to shut it
    float stepInSeconds = 0.6f;  // from the door into the seat
    float stepOutSeconds = 0.4f; // from the seat to the kerb
    float seatDrop = 0.95f;      // metres the player's feet sit below the seat point: his hips at the seat
    float sideClearance = 0.45f; // radius kept free of solid things where the player steps out
    EntryPhase phase = EntryPhase::OnFoot;
    engine::Ref<engine::GameObject> vehicle; // the one being entered, driven or left

    // Called every physics step while the player stands in the door trigger `doorTrigger`.
    void entryCheck(engine::Collider& doorTrigger);

    void Update() override;
    void LateUpdate() override;

    // Entry is asked for: F held with the keyboard, the drive request on touch.
    static bool entryRequested();
    // Where the player may stand on getting out of `vehicle`: beside the driver's door if it is free,
    // else beside the other side, else above the roof.
    glm::vec3 exitPoint(engine::GameObject& vehicle) const;

private:
    engine::Routine enter(engine::Ref<engine::GameObject> target);
    engine::Routine leave(engine::Ref<engine::GameObject> target);
    void setOnFoot(bool onFoot);
    void swingDoor(VehicleParts& parts, float share);
    void seatedPose();
    void takeOver(engine::GameObject& target, VehicleParts& parts);
    void handBack(engine::GameObject& target);
    glm::quat doorShut_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace packages
