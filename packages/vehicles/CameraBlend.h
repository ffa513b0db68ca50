#pragma once
// The one view the player sees, shared by the cameras that take turns at it (on foot, at the wheel).
// Each places its view through here every frame; the one that takes over starts a short blend from
// where the view stood, so entering or leaving a car eases the picture over instead of cutting it.
// Only the camera that took the view last places it: taking it switches the previous one off.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Camera;
}

namespace packages {

class CameraBlend : public engine::Behaviour {
public:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float fieldOfView = 60.0f;
    };

    float duration = 0.5f;                // seconds of game time from the old view to the new one
    engine::Ref<engine::Behaviour> owner; // the camera that places the view now

    // `camera` takes the view: the one that had it is switched off, and unless the view has never been
    // placed yet, the picture blends from where it is now to what `camera` places from now on.
    void take(engine::Behaviour& camera);
    // Starts a blend from the view as it stands, with the same camera (a change of viewpoint).
    void blendFromHere();
    // `camera`'s view for this frame. Ignored unless `camera` has the view.
    void place(const engine::Behaviour& camera, const Pose& pose);
    bool blending() const { return elapsed_ < duration; }
    // 0 at the start of a blend, 1 once it is over (also when none has run).
    float progress() const;

    // The blend of `camera`'s object, if it has one.
    static CameraBlend* of(engine::Behaviour& camera);
    // Writes `pose` into `camera`'s object and its camera component, blended through the object's
    // CameraBlend when it has one.
    static void apply(engine::Behaviour& camera, const Pose& pose);

private:
    Pose here() const;
    void write(const Pose& pose);
    Pose from_;
    float elapsed_ = 1e9f;
    long placedFrame_ = -1;
    bool placed_ = false;
};

} // namespace packages
