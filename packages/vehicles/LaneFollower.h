#pragma once
// The traffic driver's brain: keeps a vehicle on the street network's lanes and turns its pose, speed
// and surroundings into a drive command. It holds the lane it is on and a plan of the lanes ahead
// (a random movement at every junction, from its own seeded draws, unless told a route), and each call
// - steers by pure pursuit onto the lane centre line, looking further ahead the faster it goes;
// - picks the speed the lane's limit allows, slowing in time for bends (by their curvature) and for the
//   lower limits ahead;
// - stops at the stop line on red, and on amber when it can stop without braking hard;
// - keeps a time gap (plus a standstill gap) behind the vehicle ahead, by the intelligent driver model;
// - gives way at junctions without lights (the rule is below);
// - brakes for people in the corridor it is about to drive through;
// - snaps back onto the nearest lane going its way when it has been pushed off its own.
//
// Giving way where no light governs a movement: a driver waits at the entry for any vehicle already in
// the junction on a movement that crosses or merges with its own. Of those still coming in, the one that
// will reach its entry first goes first (time to the entry, counted at no less than 2 m/s so a car
// waiting at the line is due at once). Priority settles near-ties: the driver on the faster road (higher
// speed limit) goes first, on equal roads the one coming in on the lower lane id. It goes unless the
// other will be there more than `giveWayWindow` seconds sooner; the one without priority goes first only
// when it will be there more than `giveWayWindow` and half a second sooner, so two drivers whose figures
// differ by a frame never both take the junction, and since the order is the same for all a full junction
// never locks up. A driver that can no longer stop comfortably before the entry goes on.
//
// Conventions: positions in metres with +Y up; `steer` is positive to the right (towards up × forward:
// +X when facing +Z) and -1..1 spans the full lock `maxSteerAngle`; `throttle` 0..1 asks for up to `maxAccel`
// and `brake` 0..1 for up to `maxBrake`. All working storage is fixed-size: a call never allocates.
#include "packages/streets/StreetNetwork.h"
#include "packages/vehicles/TrafficSense.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <span>

namespace packages {

enum class StopReason : std::uint8_t { None, Light, CarAhead, GiveWay, Person };
const char* stopReasonName(StopReason reason);

struct DriveCommand {
    float throttle = 0.0f; // -1..1; the driver itself never reverses
    float steer = 0.0f;    // -1..1, positive to the right
    float brake = 0.0f;    // 0..1
};

struct LaneFollowerParams {
    float length = 4.5f; // the vehicle's body, metres
    float width = 1.9f;
    float wheelBase = 2.7f;
    float maxSteerAngle = 0.6f;   // radians of the front wheels at full steer
    float maxAccel = 3.0f;        // m/s² at full throttle
    float maxBrake = 8.0f;        // m/s² at full brake
    float comfortBrake = 2.5f;    // the braking planned for stops, bends and lower limits
    float followAccel = 1.5f;     // the intelligent driver model's acceleration behind a vehicle
    float lateralAccel = 3.0f;    // the sideways acceleration allowed through bends
    float timeGap = 1.6f;         // seconds behind the vehicle ahead
    float standstillGap = 4.0f;   // metres behind it, bumper to bumper, when stopped
    float stopMargin = 1.0f;      // the front bumper stops this far short of a stop line or a junction entry
    float personClearance = 3.0f; // the front bumper stops this far short of a person
    float amberBrake = 4.0f;      // the hardest braking worth stopping for on amber
    float giveWayWindow = 1.0f;   // seconds within which two arrivals at a junction count as together
    float lookaheadMin = 3.0f;    // steering lookahead: this much, plus
    float lookaheadTime = 0.6f;   // this many seconds of the speed,
    float lookaheadMax = 20.0f;   // up to this much
    float crossTrackGain = 1.5f;  // m/s per metre off the centre line, steering back onto it
    float speedGain = 1.5f;       // 1/s: how hard the speed is pulled to the wanted speed
    float recoverDistance = 3.0f; // farther than this off the lane, the driver looks for a lane again
};

// What the driver is doing, for debugging and the console.
struct LaneFollowerState {
    int lane = -1;             // the lane being driven; -1 when lost (no lane going the vehicle's way)
    float laneDistance = 0.0f; // how far along it the vehicle's centre is
    float offset = 0.0f;       // the centre's distance from the lane's centre line
    float targetSpeed = 0.0f;  // the speed the driver wants now
    float acceleration = 0.0f; // the acceleration it asks for
    StopReason reason = StopReason::None; // what holds it below the speed the lanes allow
    int recoveries = 0;                   // times it has re-snapped to a lane
};

class LaneFollower {
public:
    static constexpr int kPathLanes = 16;
    static constexpr int kSamples = 48;
    static constexpr float kSpacing = 2.0f;
    static constexpr int kJunctionVehicles = 8;

    LaneFollower(const StreetNetwork& network, std::uint32_t seed, const LaneFollowerParams& params = {});

    // Puts the driver on the nearest lane running the way of `forward` and plans from there; false
    // (and lost) when no lane does.
    bool place(const glm::vec3& position, const glm::vec3& forward);
    // Drives these lanes next. The first is the current lane or one that follows it, and each after
    // that follows the one before; at most kPathLanes are kept, and random movements follow them.
    // False, with the plan unchanged, when the lanes do not join up so.
    bool follow(std::span<const int> lanes);

    DriveCommand update(const glm::vec3& position, const glm::vec3& forward, float speed,
                        TrafficSense& sense);

    const LaneFollowerState& state() const { return state_; }
    const LaneFollowerParams& params() const { return params_; }
    // The lanes planned, the one being driven first.
    std::span<const int> lanes() const { return {path_.data(), static_cast<std::size_t>(pathCount_)}; }
    // The centre line ahead as sampled at the last update.
    LanePath path() const;

private:
    struct Projection {
        float distance = 0.0f;
        glm::vec3 point{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
        float offset = 0.0f;
        bool beyondEnd = false;
    };

    const StreetNetwork& net_;
    LaneFollowerParams params_;
    std::uint64_t random_;
    LaneFollowerState state_;
    std::array<int, kPathLanes> path_{};
    int pathCount_ = 0;
    float distance_ = 0.0f; // along path_[0]
    int goingOn_ = -1;      // the connector the driver has chosen to take on amber
    std::array<glm::vec3, kSamples> samples_{};
    std::array<std::uint8_t, kSamples> sampleLane_{}; // index into path_ of each sample
    int sampleCount_ = 0;
    std::array<float, kPathLanes> laneStart_{}; // from the vehicle's centre to each planned lane's start
    std::array<JunctionVehicle, kJunctionVehicles> junctionTraffic_{};

    std::uint32_t draw();
    bool placeAt(const LanePoint& at);
    void extend();
    Projection project(int lane, const glm::vec3& position, float near) const;
    bool track(const glm::vec3& position, const glm::vec3& forward);
    void sample();
    // The path's curvature (1/m) at sample i, from the turn between the samples either side.
    float curvatureAt(int i) const;
    float steer(const glm::vec3& position, const glm::vec3& forward, float speed) const;
    // The acceleration that brings the speed to `end` at `distance` ahead, braking at `comfortBrake`.
    float approach(float speed, float distance, float end) const;
    bool mustGiveWay(int pathIndex, float entry, float speed, TrafficSense& sense);
};

} // namespace packages
