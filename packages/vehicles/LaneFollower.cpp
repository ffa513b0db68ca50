#include "packages/vehicles/LaneFollower.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace packages {
namespace {

constexpr float kCrawl = 2.0f;       // m/s: arrival times at a junction count at no less than this
constexpr float kTieMargin = 0.5f;   // s: a driver without priority goes first only this much sooner still
constexpr float kHoldSpeed = 0.3f;   // below this a driver that does not want to go holds the brake on
constexpr float kLookBack = 8.0f;    // metres behind the last place on the lane searched when tracking
constexpr float kLookOn = 40.0f;     // and ahead of it
constexpr float kCommitBrake = 0.6f; // of maxBrake: harder than this and a driver goes on at a junction
constexpr float kBendLook = 0.6f;    // of a bend's radius: the most the steering looks ahead in it

glm::vec3 flat(const glm::vec3& v) {
    glm::vec3 f(v.x, 0.0f, v.z);
    const float len = std::sqrt(f.x * f.x + f.z * f.z);
    return len > 0.0f ? f / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

// The turn between two horizontal directions, radians, positive to the right.
float turn(const glm::vec3& a, const glm::vec3& b) {
    return std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z);
}

} // namespace

const char* stopReasonName(StopReason reason) {
    switch (reason) {
    case StopReason::None:
        return "none";
    case StopReason::Light:
        return "light";
    case StopReason::CarAhead:
        return "car ahead";
    case StopReason::GiveWay:
        return "give way";
    case StopReason::Person:
        return "person";
    }
    return "none";
}

LaneFollower::LaneFollower(const StreetNetwork& network, std::uint32_t seed, const LaneFollowerParams& params)
    : net_(network), params_(params), random_(0x9E3779B97F4A7C15ull ^ seed) {}

std::uint32_t LaneFollower::draw() {
    // splitmix64: small, fast and the same on every machine.
    std::uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

bool LaneFollower::place(const glm::vec3& position, const glm::vec3& forward) {
    return placeAt(net_.lanes.nearestFacing(position, forward));
}

bool LaneFollower::placeAt(const LanePoint& at) {
    goingOn_ = -1;
    pathCount_ = 0;
    sampleCount_ = 0;
    if (!at.valid()) {
        state_.lane = -1;
        return false;
    }
    path_[0] = at.lane;
    pathCount_ = 1;
    distance_ = at.distance;
    state_.lane = at.lane;
    state_.laneDistance = at.distance;
    state_.offset = at.offset;
    extend();
    return true;
}

bool LaneFollower::follow(std::span<const int> lanes) {
    if (lanes.empty() || pathCount_ == 0) return false;
    const auto leadsTo = [&](int from, int to) {
        const auto& next = net_.lanes.nextLanes(from);
        return std::find(next.begin(), next.end(), to) != next.end();
    };
    const int keep = lanes.front() == path_[0] ? 0 : 1;
    if (keep == 1 && !leadsTo(path_[0], lanes.front())) return false;
    for (std::size_t i = 1; i < lanes.size(); ++i)
        if (lanes[i] < 0 || static_cast<std::size_t>(lanes[i]) >= net_.lanes.size() ||
            !leadsTo(lanes[i - 1], lanes[i]))
            return false;
    pathCount_ = keep;
    for (int l : lanes) {
        if (pathCount_ == kPathLanes) break;
        path_[static_cast<std::size_t>(pathCount_++)] = l;
    }
    goingOn_ = -1;
    extend();
    return true;
}

void LaneFollower::extend() {
    if (pathCount_ == 0) return;
    // Enough lanes to cover the sampled path and the lane after it.
    const float horizon = kSpacing * static_cast<float>(kSamples) + 10.0f;
    float ahead = -distance_;
    for (int k = 0; k < pathCount_; ++k)
        ahead += net_.lanes.lane(path_[static_cast<std::size_t>(k)]).length;
    while (pathCount_ < kPathLanes && ahead < horizon) {
        const auto& next = net_.lanes.nextLanes(path_[static_cast<std::size_t>(pathCount_ - 1)]);
        if (next.empty()) break;
        const int pick = next[draw() % static_cast<std::uint32_t>(next.size())];
        path_[static_cast<std::size_t>(pathCount_++)] = pick;
        ahead += net_.lanes.lane(pick).length;
    }
}

LaneFollower::Projection LaneFollower::project(int laneId, const glm::vec3& position, float near) const {
    const Lane& l = net_.lanes.lane(laneId);
    Projection best;
    float bestOffset = -1.0f;
    float walked = 0.0f;
    const std::size_t last = l.points.size() - 1;
    for (std::size_t i = 1; i <= last; ++i) {
        const glm::vec3& a = l.points[i - 1];
        const glm::vec3& b = l.points[i];
        const float seg = glm::distance(a, b);
        // Only round the last place known, so a lane that loops back near itself is not cut short.
        if (near >= 0.0f && (walked + seg < near - kLookBack || walked > near + kLookOn)) {
            walked += seg;
            continue;
        }
        const float ex = b.x - a.x, ez = b.z - a.z;
        const float len2 = ex * ex + ez * ez;
        const float raw = len2 > 0.0f ? ((position.x - a.x) * ex + (position.z - a.z) * ez) / len2 : 0.0f;
        const float t = std::clamp(raw, 0.0f, 1.0f);
        const glm::vec3 p = glm::mix(a, b, t);
        const float dx = position.x - p.x, dz = position.z - p.z;
        const float off = std::sqrt(dx * dx + dz * dz);
        if (bestOffset < 0.0f || off < bestOffset) {
            bestOffset = off;
            best.distance = walked + t * seg;
            best.point = p;
            best.direction = flat(b - a);
            best.offset = off;
            best.beyondEnd = i == last && raw > 1.0f;
        }
        walked += seg;
    }
    return best;
}

bool LaneFollower::track(const glm::vec3& position, const glm::vec3& forward) {
    if (pathCount_ == 0) return place(position, forward);
    Projection at = project(path_[0], position, distance_);
    while (at.beyondEnd && pathCount_ > 1) {
        if (path_[0] == goingOn_) goingOn_ = -1; // through the junction taken on amber: next time, new light
        std::copy(path_.begin() + 1, path_.begin() + pathCount_, path_.begin());
        --pathCount_;
        extend();
        at = project(path_[0], position, 0.0f);
    }
    distance_ = at.distance;
    state_.offset = at.offset;
    const bool against = glm::dot(at.direction, flat(forward)) < -0.2f;
    if (at.offset > params_.recoverDistance || against) {
        // Off the lane, or turned against it: onto the nearest lane going this way, unless the lane
        // being driven is as near as any (then steering brings the vehicle back).
        const LanePoint back = net_.lanes.nearestFacing(position, forward);
        if (!back.valid()) return placeAt(back);
        if (against || back.offset + 0.5f < at.offset) {
            ++state_.recoveries;
            return placeAt(back);
        }
    }
    return true;
}

void LaneFollower::sample() {
    laneStart_[0] = -distance_;
    for (int k = 1; k < pathCount_; ++k)
        laneStart_[static_cast<std::size_t>(k)] =
            laneStart_[static_cast<std::size_t>(k - 1)] +
            net_.lanes.lane(path_[static_cast<std::size_t>(k - 1)]).length;
    sampleCount_ = 0;
    int k = 0;
    std::size_t seg = 1;
    float segStart = 0.0f;
    for (int i = 0; i < kSamples; ++i) {
        const float at = kSpacing * static_cast<float>(i);
        // Onto the lane that holds the sample.
        while (k < pathCount_ &&
               at - laneStart_[static_cast<std::size_t>(k)] >
                   net_.lanes.lane(path_[static_cast<std::size_t>(k)]).length &&
               k + 1 < pathCount_) {
            ++k;
            seg = 1;
            segStart = 0.0f;
        }
        const Lane& l = net_.lanes.lane(path_[static_cast<std::size_t>(k)]);
        const float want = at - laneStart_[static_cast<std::size_t>(k)];
        if (want > l.length + 1e-3f) break; // the plan ends here
        float segLen = glm::distance(l.points[seg - 1], l.points[seg]);
        while (segStart + segLen < want && seg + 1 < l.points.size()) {
            segStart += segLen;
            ++seg;
            segLen = glm::distance(l.points[seg - 1], l.points[seg]);
        }
        const float t = segLen > 0.0f ? std::clamp((want - segStart) / segLen, 0.0f, 1.0f) : 0.0f;
        samples_[static_cast<std::size_t>(i)] = glm::mix(l.points[seg - 1], l.points[seg], t);
        sampleLane_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(k);
        sampleCount_ = i + 1;
    }
}

float LaneFollower::curvatureAt(int i) const {
    const glm::vec3 in =
        flat(samples_[static_cast<std::size_t>(i)] - samples_[static_cast<std::size_t>(i - 1)]);
    const glm::vec3 out =
        flat(samples_[static_cast<std::size_t>(i + 1)] - samples_[static_cast<std::size_t>(i)]);
    return std::abs(turn(in, out)) / kSpacing;
}

LanePath LaneFollower::path() const {
    LanePath p;
    p.points = samples_.data();
    p.count = sampleCount_;
    p.spacing = kSpacing;
    p.lanes = path_.data();
    p.laneCount = pathCount_;
    return p;
}

float LaneFollower::steer(const glm::vec3& position, const glm::vec3& forward, float speed) const {
    if (sampleCount_ < 2) return 0.0f;
    const glm::vec3 fwd = flat(forward);
    float look = std::clamp(params_.lookaheadMin + params_.lookaheadTime * std::abs(speed),
                            params_.lookaheadMin, params_.lookaheadMax);
    // Pure pursuit cuts a bend by more the further it looks; in a tight one (a turning circle) it looks
    // no further than a fraction of the bend's radius.
    float sharpest = 0.0f;
    for (int i = 1; i + 1 < sampleCount_ && kSpacing * static_cast<float>(i - 1) < look; ++i)
        sharpest = std::max(sharpest, curvatureAt(i));
    if (sharpest > 0.0f) look = std::min(look, std::max(params_.lookaheadMin * 0.5f, kBendLook / sharpest));
    const float index = std::min(look / kSpacing, static_cast<float>(sampleCount_ - 1));
    const int i = std::min(static_cast<int>(index), sampleCount_ - 2);
    const glm::vec3 target =
        glm::mix(samples_[static_cast<std::size_t>(i)], samples_[static_cast<std::size_t>(i + 1)],
                 index - static_cast<float>(i));
    // Pure pursuit from the rear axle: the arc through the target point tangent to the heading.
    const glm::vec3 rear = position - fwd * (params_.wheelBase * 0.5f);
    glm::vec3 to(target.x - rear.x, 0.0f, target.z - rear.z);
    const float dist = std::sqrt(to.x * to.x + to.z * to.z);
    if (dist < 1e-3f) return 0.0f;
    to /= dist;
    const glm::vec3 right(fwd.z, 0.0f, -fwd.x);
    const float sinAlpha = glm::dot(to, right);
    const float curvature = 2.0f * sinAlpha / dist;
    float angle = std::atan(params_.wheelBase * curvature);
    // And a pull straight back to the centre line, which pure pursuit alone leaves to close slowly
    // (after a bend, most of all), weaker the faster the vehicle goes.
    const float across = glm::dot(samples_[0] - position, right);
    angle += std::atan(params_.crossTrackGain * across / (std::abs(speed) + 1.0f));
    if (glm::dot(to, fwd) < 0.0f) angle = sinAlpha >= 0.0f ? params_.maxSteerAngle : -params_.maxSteerAngle;
    return std::clamp(angle / params_.maxSteerAngle, -1.0f, 1.0f);
}

float LaneFollower::approach(float speed, float distance, float end) const {
    if (distance <= 0.05f) return speed > end ? -params_.maxBrake : params_.speedGain * (end - speed);
    const float allowed = std::sqrt(end * end + 2.0f * params_.comfortBrake * distance);
    // The braking that meets `end` exactly at the point, plus a pull up to the braking curve when below it.
    return (end * end - speed * speed) / (2.0f * distance) +
           params_.speedGain * std::max(0.0f, allowed - speed);
}

bool LaneFollower::mustGiveWay(int pathIndex, float entry, float speed, TrafficSense& sense) {
    const int connector = path_[static_cast<std::size_t>(pathIndex)];
    const int mine = path_[static_cast<std::size_t>(pathIndex - 1)];
    const int n = std::clamp(sense.junctionTraffic(connector, junctionTraffic_.data(), kJunctionVehicles), 0,
                             kJunctionVehicles);
    if (n == 0) return false;
    const float stopAt = entry - params_.stopMargin;
    const bool canStop = speed < kHoldSpeed || (stopAt > 0.0f && speed * speed / (2.0f * stopAt) <=
                                                                     kCommitBrake * params_.maxBrake);
    const float myTime = std::max(entry, 0.0f) / std::max(speed, kCrawl);
    const float mySpeed = net_.lanes.lane(mine).speedLimit;
    for (int i = 0; i < n; ++i) {
        const JunctionVehicle& v = junctionTraffic_[static_cast<std::size_t>(i)];
        if (v.inside) return true;
        if (!canStop) continue;
        const float time = std::max(v.distance, 0.0f) / std::max(v.speed, kCrawl);
        bool first = true; // whether I go before this one when we arrive together
        if (v.approach >= 0 && static_cast<std::size_t>(v.approach) < net_.lanes.size()) {
            const float theirSpeed = net_.lanes.lane(v.approach).speedLimit;
            first = std::abs(theirSpeed - mySpeed) > 0.1f ? mySpeed > theirSpeed : mine < v.approach;
        }
        // Without priority a driver goes first only when clearly sooner: the margin keeps two drivers'
        // judgements apart even when their figures differ by a frame.
        if (first ? time < myTime - params_.giveWayWindow
                  : time < myTime + params_.giveWayWindow + kTieMargin)
            return true;
    }
    return false;
}

DriveCommand LaneFollower::update(const glm::vec3& position, const glm::vec3& forward, float speed,
                                  TrafficSense& sense) {
    DriveCommand cmd;
    state_.reason = StopReason::None;
    if ((state_.lane < 0 && !place(position, forward)) || !track(position, forward)) {
        state_.lane = -1;
        state_.targetSpeed = 0.0f;
        state_.acceleration = -params_.maxBrake;
        cmd.brake = 1.0f;
        return cmd;
    }
    extend();
    sample();
    state_.lane = path_[0];
    state_.laneDistance = distance_;
    cmd.steer = steer(position, forward, speed);

    const float v = speed;
    const float half = params_.length * 0.5f;
    // The lanes' own speed: the limit here, and the limits and bends ahead in time.
    float target = net_.lanes.lane(path_[0]).speedLimit;
    float accel = params_.speedGain * (target - v);
    for (int i = 1; i < sampleCount_; ++i) {
        float most = net_.lanes.lane(path_[sampleLane_[static_cast<std::size_t>(i)]]).speedLimit;
        if (i + 1 < sampleCount_) {
            const float curvature = curvatureAt(i);
            if (curvature > 1e-4f) most = std::min(most, std::sqrt(params_.lateralAccel / curvature));
        }
        const float d = kSpacing * static_cast<float>(i);
        accel = std::min(accel, approach(v, d, most));
        target = std::min(target, std::sqrt(most * most + 2.0f * params_.comfortBrake * d));
    }
    const float laneTarget = target;

    // Things to stop for; the one asking the hardest braking wins.
    const auto stopFor = [&](float distance, StopReason why) {
        const float a = approach(v, distance, 0.0f);
        if (a < accel) {
            accel = a;
            state_.reason = why;
        }
        target = std::min(target, std::sqrt(2.0f * params_.comfortBrake * std::max(distance, 0.0f)));
    };
    const float reach = kSpacing * static_cast<float>(std::max(sampleCount_ - 1, 0));
    bool askedJunction = false;
    for (int k = 1; k < pathCount_; ++k) {
        const float start = laneStart_[static_cast<std::size_t>(k)];
        if (start > reach) break;
        const int id = path_[static_cast<std::size_t>(k)];
        const Lane& l = net_.lanes.lane(id);
        if (l.kind == LaneKind::Road) continue;
        const float entry = start - half; // from the front bumper to the stop line or the junction's entry
        if (entry < 0.0f) continue;       // already over it: going on
        const JunctionSignals* signals = net_.signalsOf(l.junction);
        if (signals != nullptr && signals->controls(id)) {
            const LightState light = sense.lightAt(id);
            const float stopAt = entry - params_.stopMargin;
            bool stop = false;
            if (light == LightState::Red) {
                stop = goingOn_ != id;
            } else if (light == LightState::Amber && goingOn_ != id) {
                if (v * v / (2.0f * std::max(stopAt, 0.01f)) <= params_.amberBrake)
                    stop = true;
                else
                    goingOn_ = id;
            }
            if (stop) stopFor(stopAt, StopReason::Light);
        } else if (!askedJunction) {
            askedJunction = true;
            const float decide = v * v / (2.0f * params_.comfortBrake) + 30.0f;
            if (entry < decide && mustGiveWay(k, entry, v, sense))
                stopFor(entry - params_.stopMargin, StopReason::GiveWay);
        }
    }
    const LanePath ahead = path();
    const SensedObstacle person = sense.personAhead(ahead, params_.width * 0.5f + 0.75f);
    if (person.found()) stopFor(person.distance - half - params_.personClearance, StopReason::Person);
    const SensedObstacle car = sense.vehicleAhead(ahead, params_.width * 0.5f + 0.2f);
    if (car.found()) {
        // The intelligent driver model, with the lanes' speed as its wish.
        const float gap = car.distance - half - car.length * 0.5f;
        const float lead = std::max(car.speed, 0.0f);
        const float wish = std::max(laneTarget, 0.5f);
        float a = -params_.maxBrake;
        if (gap > 0.1f) {
            const float want =
                params_.standstillGap +
                std::max(0.0f,
                         v * params_.timeGap +
                             v * (v - lead) / (2.0f * std::sqrt(params_.followAccel * params_.comfortBrake)));
            const float r = v / wish;
            a = params_.followAccel * (1.0f - r * r * r * r - (want / gap) * (want / gap));
        }
        if (a < accel) {
            accel = a;
            state_.reason = StopReason::CarAhead;
            target = std::min(target, lead);
        }
    }

    accel = std::clamp(accel, -params_.maxBrake, params_.maxAccel);
    state_.targetSpeed = std::max(target, 0.0f);
    state_.acceleration = accel;
    if (v < -0.1f || (v < kHoldSpeed && accel <= 0.0f)) {
        cmd.brake = 1.0f; // stand still, or stop rolling back
    } else if (accel >= 0.0f) {
        cmd.throttle = accel / params_.maxAccel;
    } else {
        cmd.brake = std::min(1.0f, -accel / params_.maxBrake);
    }
    return cmd;
}

} // namespace packages
