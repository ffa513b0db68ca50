#pragma once
// The camera on foot: behind and above the player, looking at it, after everything has moved. A drag on
// the right half of the screen turns it round the player while `rotate` allows it. The game adds two
// rules of its own through hooks: whether the player holds a firearm (the view then goes over the
// shoulder) and what the drag switch `Move` releases besides.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "packages/vehicles/CameraDrag.h"

#include <glm/vec3.hpp>

namespace packages {

class PlayerFollowCamera : public engine::Behaviour {
public:
    static inline engine::Ref<PlayerFollowCamera> instance;
    // Set by the game: whether the player has a firearm in hand (for `behindWhileArmed`).
    static inline bool (*holdsFirearm)() = nullptr;
    // Set by the game: run by every `Move`, whatever its argument.
    static inline void (*onMove)() = nullptr;

    engine::Ref<engine::Transform> target;
    // The game's own camera on foot, when it brings one: switched on and off with this one, it places the
    // view instead, and this one only stands for "the player is on foot" (what the entry and exit switch).
    engine::Ref<engine::Behaviour> view;
    glm::vec3 offset{0.0f, 4.5f, -8.0f}; // from the target, in world axes (or the target's, behind it)
    float lookHeight = 1.5f;             // aims at this point above the target's feet
    // Over the shoulder: the offset turns with the target's heading and the camera looks this far
    // ahead of it, parallel to its facing, so the screen centre is where the target faces.
    bool behindTarget = false;
    bool behindWhileArmed = false; // the same, only while the player has a firearm in hand
    float lookAhead = 25.0f;
    // Off while the player walks with the joystick: the over-the-shoulder view holds the heading it had
    // instead of swinging round with every turn of the walker, and takes it up again when the walk ends.
    // Off, a drag does not turn the view either.
    bool rotate = true;
    float sharpness = 8.0f; // how quickly it catches up, per second; 0 snaps
    // Turning by drag: degrees round the player, per pixel of finger travel across the screen.
    float dragSpeed = 0.25f;
    // Degrees the drag has turned the view by. Round the player it stays; over the shoulder it eases
    // back behind at `returnSpeed` (a share per second) once the finger lifts.
    float yaw = 0.0f;
    float returnSpeed = 3.0f;

    // The drag switch of the on-screen controls.
    void Move(bool Rotate);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void place(float t);
    bool overShoulder() const;
    CameraDrag drag_;
    glm::vec3 heldForward_{0.0f, 0.0f, 1.0f};
    glm::vec3 position_{0.0f};
    float restFieldOfView_ = 60.0f;
    bool started_ = false;
    bool wasRotating_ = true;
};

} // namespace packages
