#pragma once
// The traffic's hands on a car or a motorbike: on the vehicle's root, every physics step while the
// vehicle is the traffic's (status AI and this component enabled) it feeds its LaneFollower the
// vehicle's pose and speed and writes the drive command into the CarController's or BikeController's
// `accel`, `steer` and `brake`. What the follower asks of the world it answers from the traffic
// manager's vehicles and people and from the city's TrafficLights, in game time.
//
// Once the vehicle is the player's (status Player), parked or left (EmptyOff, EmptyOn), or this
// component is switched off (the wreck does that), it lets go of the controls and no longer drives:
// whoever has the vehicle then writes the commands. Every step runs on fixed storage: no allocation.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "packages/vehicles/BackOff.h"
#include "packages/vehicles/LaneFollower.h"
#include "packages/vehicles/TrafficSense.h"
#include "packages/vehicles/VehicleStatus.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {
class Rigidbody;
}

namespace packages {

class BikeController;
class CarController;
class StreetNetwork;
class TrafficLights;
class TrafficManager;

class TrafficDriver : public engine::Behaviour {
public:
    VehicleStatus vehicleStatus = VehicleStatus::AI;
    // The driver's own draws for its turns; 0 takes one from the engine's random source when it starts.
    int seed = 0;
    // Held still this long with the throttle asked and nothing to stop for (nose against a post, a
    // wheel against a kerb), it backs up `backUpDistance` metres on the opposite lock, then drives on.
    float unstickAfter = 1.5f;
    float backUpDistance = 3.0f;

    // Whether it drives now: switched on and the traffic's.
    bool drives() const { return enabled() && vehicleStatus == VehicleStatus::AI; }
    // The brain, once the driver has found the city's lanes (null before, or in a scene without them).
    const LaneFollower* follower() const { return follower_ ? &*follower_ : nullptr; }
    const DriveCommand& lastCommand() const { return command_; }
    bool backingUp() const { return backOff_.active(); }
    int backUps() const { return backOff_.count(); }

    // The vehicle as the others see it: its centre, its heading on the ground, its speed along it (m/s,
    // negative backing up), and its body's length and width.
    glm::vec3 position() const;
    glm::vec3 forward() const;
    float speed() const;
    float length() const { return length_; }
    float width() const { return width_; }
    bool isBike() const { return static_cast<bool>(bike_); }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    class Sense : public TrafficSense {
    public:
        explicit Sense(TrafficDriver& self) : self_(self) {}
        LightState lightAt(int lane) override;
        SensedObstacle vehicleAhead(const LanePath& path, float halfWidth) override;
        SensedObstacle personAhead(const LanePath& path, float halfWidth) override;
        int junctionTraffic(int connector, JunctionVehicle* out, int capacity) override;

    private:
        TrafficDriver& self_;
    };

    bool findLanes();
    void letGo();
    void write(const DriveCommand& command);
    // Watches for a vehicle pinned where its lane is clear and backs it off; true while it backs up.
    bool unstick();

    engine::Ref<CarController> car_;
    engine::Ref<BikeController> bike_;
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<TrafficLights> lights_;
    std::shared_ptr<const StreetNetwork> network_;
    std::optional<LaneFollower> follower_;
    Sense sense_{*this};
    DriveCommand command_;
    float length_ = 4.5f, width_ = 1.9f;
    bool holding_ = false; // it has the controls
    bool searched_ = false;
    BackOff backOff_;
};

} // namespace packages
