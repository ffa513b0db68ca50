#pragma once
// What a driver does when something holds the vehicle where it stands: a kerb under a wheel, a post, a
// car pressed against it. Held to a crawl for `after` seconds with the throttle open, it reverses
// `distance` metres on the opposite lock to the one it pushed on, then gives the wheel back. A back-up
// that cannot make its distance (wedged behind too) gives up after `longest` seconds and the watch starts
// over. Traffic drivers and police drivers both use it; each says what "pushing" means for it.
#include <glm/vec3.hpp>

namespace packages {

class BackOff {
public:
    struct Params {
        float after = 1.5f;       // seconds held before backing off
        float distance = 3.0f;    // metres backed off, along the ground
        float pinnedSpeed = 0.3f; // m/s: slower than this while pushing, the vehicle is held
        float longest = 3.0f;     // seconds a back-up may take
    };

    // One fixed step. `pushing`: the driver wants to go forward; `speed` in m/s (either way); `side`: the
    // lock it pushed on (its sign; 0 when straight, which backs off to the right's opposite, turning the
    // nose left away from what holds it). True while backing off: the driver then reverses on `steer()`.
    bool update(const Params& params, float dt, bool pushing, float speed, const glm::vec3& position,
                float side);
    void reset();

    bool active() const { return active_; }
    float steer() const { return steer_; }
    float heldFor() const { return heldFor_; }
    int count() const { return count_; } // back-ups begun so far

private:
    bool active_ = false;
    float heldFor_ = 0.0f;
    float time_ = 0.0f;
    float steer_ = 0.0f;
    glm::vec3 from_{0.0f};
    int count_ = 0;
};

} // namespace packages
