#pragma once
// The camera on foot: it sits on the camera object and orbits the player. One finger dragged across the
// screen turns it (on a desktop the right mouse button too), except over the lower corners where the
// joystick and the fighting controls live. It keeps a pivot above the player and itself behind and to
// the right of that pivot, eases its angles, offsets and field of view towards their targets, and pulls
// in towards the player when the city stands in the line of sight.
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/camera/GuiPointerEvent.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace packages {
class PlayerFollowCamera;
}

namespace game {

class MainPlayerOrbitCamBasic : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> player;
    glm::vec3 pivotOffset{0.0f, 1.0f, 0.0f};
    glm::vec3 camOffset{0.4f, 0.5f, -2.0f};
    float smooth = 10.0f;
    engine::Ref<engine::Transform> cam;
    float relCameraPosMag = 0.0f;
    glm::vec3 smoothPivotOffset{0.0f, 1.0f, 0.0f};
    glm::vec3 smoothCamOffset{0.4f, 0.5f, -2.0f};
    glm::vec3 targetPivotOffset{0.0f, 1.0f, 0.0f};
    glm::vec3 targetCamOffset{0.4f, 0.5f, -2.0f};
    float defaultFOV = 60.0f;
    float targetFOV = 60.0f;
    float smoothedOrbitX = 0.0f;
    float smoothedOrbitY = 0.0f;
    float orbitXSpeed = 10.0f;
    float orbitYSpeed = 10.0f;
    float minOrbitY = -20.0f;
    float maxOrbitY = 80.0f;
    glm::quat orbitRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float orbitX = 0.0f;
    float orbitY = 0.0f;
    float speed = 5.0f;
    // GUI pixels from the top-left corner: x, y of the top-left corner, width, height.
    engine::Rect Rect1;
    engine::Rect Rect2;
    GuiPointerEvent event1;
    GuiPointerEvent event2;
    float WW2 = 0.0f;
    float HH2 = 0.0f;
    float HH3 = 0.0f;

    // Degrees the view widens by while the player runs flat out (its animator's "Forward" at 1), on top
    // of `targetFOV`: the street seems to rush by. The player standing, the field of view is `targetFOV`.
    float runFieldOfView = 5.0f;
    // "Forward" as read from the player's animator this frame (0 without one).
    float playerForward = 0.0f;

    void SetTargetOffsets(glm::vec3 newPivotOffset, glm::vec3 newCamOffset);
    void ResetTargetOffsets();
    void ResetYCamOffset();
    void SetYCamOffset(float y);
    void SetXCamOffset(float x);
    void SetFOV(float customFOV);
    void ResetFOV();

    // Whether the view from `checkPos` to the player is clear both ways (see the two checks below).
    bool DoubleViewingPosCheck(const glm::vec3& checkPos, float offset) const;
    // From `checkPos` towards the player's point `deltaPlayerHeight` above the feet.
    bool ViewingPosCheck(const glm::vec3& checkPos, float deltaPlayerHeight) const;
    // From that point of the player towards `checkPos`, at most `maxDistance`.
    bool ReverseViewingPosCheck(const glm::vec3& checkPos, float deltaPlayerHeight, float maxDistance) const;

    // The rotation the camera eases towards `orbitRotation`, as this camera keeps it (while the view
    // blends from another camera the object's own rotation is the blend's).
    const glm::quat& ownRotation() const { return rotation_; }
    float fieldOfView() const { return fov_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

private:
    void create();
    // The vehicle package's camera on foot on this object, when it stands for this one.
    packages::PlayerFollowCamera* onFootSwitch();
    // This frame's finger (or right-button) travel in pixels, x right and y up; zero when none drags.
    glm::vec2 dragTravel();
    bool blocks(const engine::RaycastHit& hit, bool camera) const;
    float playerHalfHeight() const;
    void readForward();

    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float fov_ = 60.0f;
    bool created_ = false;
    int dragFinger_ = -1;        // the finger that began off every control, while it stays down
    glm::vec2 lastMouse_{0.0f};  // for the right-button drag
    glm::vec2 eventMouse_{0.0f}; // the mouse as the last pointer event saw it
    bool mouseHeld_ = false;
};

} // namespace game
