#include "game/camera/MainPlayerOrbitCamBasic.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "packages/vehicles/CameraBlend.h"
#include "packages/vehicles/PlayerFollowCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace game {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// The step the collision search moves the camera in by.
constexpr float kDepthStep = 0.5f;

float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

} // namespace

void MainPlayerOrbitCamBasic::SetTargetOffsets(glm::vec3 newPivotOffset, glm::vec3 newCamOffset) {
    targetPivotOffset = newPivotOffset;
    targetCamOffset = newCamOffset;
}

void MainPlayerOrbitCamBasic::ResetTargetOffsets() {
    targetPivotOffset = pivotOffset;
    targetCamOffset = camOffset;
}

void MainPlayerOrbitCamBasic::ResetYCamOffset() {
    targetCamOffset.y = camOffset.y;
}

void MainPlayerOrbitCamBasic::SetYCamOffset(float y) {
    targetCamOffset.y = y;
}

void MainPlayerOrbitCamBasic::SetXCamOffset(float x) {
    targetCamOffset.x = x;
}

void MainPlayerOrbitCamBasic::SetFOV(float customFOV) {
    targetFOV = customFOV;
}

void MainPlayerOrbitCamBasic::ResetFOV() {
    targetFOV = defaultFOV;
}

void MainPlayerOrbitCamBasic::Awake() {
    // The scene may name the player only after adding the component; then the set-up waits for Start.
    if (player) create();
}

void MainPlayerOrbitCamBasic::Start() {
    if (!created_) create();
}

packages::PlayerFollowCamera* MainPlayerOrbitCamBasic::onFootSwitch() {
    auto* follow = gameObject().getComponent<packages::PlayerFollowCamera>();
    return follow && follow->view.get() == this ? follow : nullptr;
}

void MainPlayerOrbitCamBasic::OnEnable() {
    packages::PlayerFollowCamera* follow = onFootSwitch();
    // Back from another view (out of a vehicle): the picture eases from where it stood; the orbit keeps
    // the angles it had. The follow camera standing for this one is not a view to hand over from.
    if (packages::CameraBlend* blend = packages::CameraBlend::of(*this)) {
        if (follow && blend->owner.get() == follow) blend->owner = nullptr;
        blend->take(*this);
    }
    if (follow) follow->setEnabled(true);
    dragFinger_ = -1;
    mouseHeld_ = false;
}

void MainPlayerOrbitCamBasic::OnDisable() {
    // Another view took over (the vehicle camera through the blend, say): the player is no longer on foot
    // as far as the vehicle package is concerned either.
    if (packages::PlayerFollowCamera* follow = onFootSwitch()) follow->setEnabled(false);
}

void MainPlayerOrbitCamBasic::create() {
    created_ = true;
    cam = &transform();
    if (const auto* view = gameObject().getComponent<engine::Camera>()) defaultFOV = view->fieldOfView;
    fov_ = defaultFOV;
    rotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (player) {
        transform().setPosition(player->position() + pivotOffset + camOffset);
        transform().setRotation(rotation_);
        relCameraPosMag = glm::length(transform().position() - player->position()) - 0.5f;
    }
    smoothPivotOffset = pivotOffset;
    smoothCamOffset = camOffset;
    targetPivotOffset = pivotOffset;
    targetCamOffset = camOffset;
    targetFOV = defaultFOV;
}

glm::vec2 MainPlayerOrbitCamBasic::dragTravel() {
    using engine::TouchPhase;
    glm::vec2 travel(0.0f);
    // A finger counts only if it went down on no control: a thumb on the joystick or a button that slides
    // off it is still working that control, not turning the view.
    for (const engine::Touch& t : engine::Input::touches()) {
        if (t.phase == TouchPhase::Began && !engine::UI::raycast(t.position)) dragFinger_ = t.fingerId;
        if (t.fingerId == dragFinger_ && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled))
            dragFinger_ = -1;
    }
    if (engine::Input::touchCount() == 1) {
        const engine::Touch& t = engine::Input::getTouch(0);
        if (t.phase == TouchPhase::Moved && t.fingerId == dragFinger_) travel += t.deltaPosition;
    }
    // The desktop's right button drags the view as a finger would; the left one is the finger itself.
    const glm::vec2 mouse = engine::Input::mousePosition();
    if (engine::Input::getMouseButton(1)) {
        if (mouseHeld_) travel += mouse - lastMouse_;
        mouseHeld_ = true;
    } else {
        mouseHeld_ = false;
    }
    lastMouse_ = mouse;
    return travel;
}

void MainPlayerOrbitCamBasic::readForward() {
    playerForward = 0.0f;
    if (!player) return;
    if (const auto* animator = player->gameObject().getComponent<engine::Animator>())
        if (animator->hasParameter("Forward")) playerForward = animator->getFloat("Forward");
}

void MainPlayerOrbitCamBasic::LateUpdate() {
    if (!player) return;
    if (!created_) create();
    const float dt = engine::Time::deltaTime();

    event1 = GuiPointerEvent::current(event1, eventMouse_);
    event2 = event1;
    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    WW2 = W / 3.2f;
    HH2 = H / 7.0f;
    HH3 = H / 1.8f;
    Rect1 = {0.0f, H - HH3, WW2, H - HH2};
    Rect2 = {W - WW2, H - HH3, WW2, H};

    const glm::vec2 travel = dragTravel();
    if (!Rect1.contains(event1.mousePosition) && !Rect2.contains(event2.mousePosition)) {
        if (travel.x != 0.0f || travel.y != 0.0f) {
            smoothedOrbitX += dt * (travel.x * (2.0f * orbitXSpeed));
            smoothedOrbitY += dt * (travel.y * (-2.0f * orbitYSpeed));
        }
        smoothedOrbitY = std::clamp(smoothedOrbitY, minOrbitY, maxOrbitY);
        orbitX = lerp(orbitX, smoothedOrbitX, dt * speed);
        orbitY = lerp(orbitY, smoothedOrbitY, dt * speed);
    }
    orbitY = std::clamp(orbitY, minOrbitY, maxOrbitY);

    orbitRotation = glm::angleAxis(glm::radians(orbitX), kUp) *
                    glm::angleAxis(glm::radians(orbitY), glm::vec3(1.0f, 0.0f, 0.0f));
    rotation_ = glm::normalize(glm::slerp(rotation_, orbitRotation, std::clamp(dt * speed, 0.0f, 1.0f)));

    readForward();
    const float wantedFov = targetFOV + runFieldOfView * std::clamp(playerForward, 0.0f, 1.0f);
    fov_ = lerp(fov_, wantedFov, dt);

    // How far behind the pivot the camera can stand: in by half a metre at a time until it sees the
    // player both ways, never past the pivot.
    const glm::vec3 base = player->position() + orbitRotation * targetPivotOffset;
    float z = targetCamOffset.z;
    if (z <= 0.0f) {
        for (;;) {
            const glm::vec3 candidate = base + rotation_ * glm::vec3(targetCamOffset.x, targetCamOffset.y, z);
            if (z == 0.0f || DoubleViewingPosCheck(candidate, std::abs(z))) break;
            const float next = z + kDepthStep;
            if (next > 0.0f) break; // past the pivot: the last depth tried stands
            z = next;
        }
    }

    const float t = smooth * dt;
    smoothPivotOffset = lerp(smoothPivotOffset, targetPivotOffset, t);
    smoothCamOffset = lerp(smoothCamOffset, glm::vec3(targetCamOffset.x, targetCamOffset.y, z), t);

    packages::CameraBlend::Pose pose;
    pose.position = player->position() + orbitRotation * smoothPivotOffset + rotation_ * smoothCamOffset;
    pose.rotation = rotation_;
    pose.fieldOfView = fov_;
    packages::CameraBlend::apply(*this, pose);
}

float MainPlayerOrbitCamBasic::playerHalfHeight() const {
    if (!player) return 0.0f;
    const auto* capsule = player->gameObject().getComponentInParent<engine::CapsuleCollider>();
    return capsule ? capsule->height() * 0.5f : 0.0f;
}

bool MainPlayerOrbitCamBasic::blocks(const engine::RaycastHit& hit, bool camera) const {
    if (hit.collider && hit.collider->isTrigger()) return false;
    if (!hit.transform) return true;
    // The player's own body, or any part of it (limbs, the weapon in the hand), never hides the player.
    if (player && (hit.transform == player.get() || hit.transform->isChildOf(*player))) return false;
    if (camera && hit.transform == &transform()) return false;
    return true;
}

bool MainPlayerOrbitCamBasic::DoubleViewingPosCheck(const glm::vec3& checkPos, float offset) const {
    const float h = playerHalfHeight();
    return ViewingPosCheck(checkPos, h) && ReverseViewingPosCheck(checkPos, h, offset);
}

bool MainPlayerOrbitCamBasic::ViewingPosCheck(const glm::vec3& checkPos, float deltaPlayerHeight) const {
    if (!player) return true;
    const glm::vec3 direction = player->position() + kUp * deltaPlayerHeight - checkPos;
    if (glm::dot(direction, direction) < 1e-12f) return true;
    const auto hit = engine::Physics::raycast(checkPos, glm::normalize(direction), relCameraPosMag);
    return !hit || !blocks(*hit, false);
}

bool MainPlayerOrbitCamBasic::ReverseViewingPosCheck(const glm::vec3& checkPos, float deltaPlayerHeight,
                                                     float maxDistance) const {
    if (!player) return true;
    const glm::vec3 origin = player->position() + kUp * deltaPlayerHeight;
    // Aimed from the feet, as the view's own line is: the ray leaves the raised point parallel to it.
    const glm::vec3 direction = checkPos - player->position();
    if (glm::dot(direction, direction) < 1e-12f || maxDistance <= 0.0f) return true;
    const auto hit = engine::Physics::raycast(origin, glm::normalize(direction), maxDistance);
    return !hit || !blocks(*hit, true);
}

} // namespace game

using game::MainPlayerOrbitCamBasic;
DT_REGISTER(MainPlayerOrbitCamBasic, engine::Behaviour) {
    DT_FIELDS(c, player, pivotOffset, camOffset, smooth, cam, relCameraPosMag, smoothPivotOffset,
              smoothCamOffset, targetPivotOffset, targetCamOffset, defaultFOV, targetFOV, smoothedOrbitX,
              smoothedOrbitY, orbitXSpeed, orbitYSpeed, minOrbitY, maxOrbitY, orbitX, orbitY, speed, event1,
              event2, WW2, HH2, HH3, runFieldOfView);
    DT_READ_ONLY(c, playerForward);
    // Quaternions and rectangles read as four numbers: (x, y, z, w) and (x, y, width, height).
    c.property("orbitRotation", [](MainPlayerOrbitCamBasic& o) {
        return glm::vec4(o.orbitRotation.x, o.orbitRotation.y, o.orbitRotation.z, o.orbitRotation.w);
    });
    c.property("Rect1", [](MainPlayerOrbitCamBasic& o) {
        return glm::vec4(o.Rect1.x, o.Rect1.y, o.Rect1.width, o.Rect1.height);
    });
    c.property("Rect2", [](MainPlayerOrbitCamBasic& o) {
        return glm::vec4(o.Rect2.x, o.Rect2.y, o.Rect2.width, o.Rect2.height);
    });
    c.property("fieldOfView", [](MainPlayerOrbitCamBasic& o) { return o.fieldOfView(); });
    DT_OPS(c, ResetTargetOffsets, ResetYCamOffset, SetYCamOffset, SetXCamOffset, SetFOV, ResetFOV);
}
