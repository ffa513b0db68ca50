/*
 * Moves the player from a vehicle's door into its seat and out again, stepping through the
 * EntryPhase values. entryCheck() starts the enter() routine, and Update() starts leave() once
 * VehicleManager::driving turns false while he is seated. Both routines run over many frames,
 * during which the vehicle may disappear, so they hold it by Ref and look it up again after each
 * wait. takeOver() and handBack() are a pair that switch the controllers, the vehicle's status,
 * the current vehicle and the cameras. doorShut_ must be recorded before swingDoor() is used.
 */
#include "packages/vehicles/VehicleEntry.h"

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/MainPlayer.h"
#include "packages/character/MainPlayerUserControl.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleCamera.h"
#include "packages/vehicles/VehicleDamage.h"
#include "packages/vehicles/VehicleManager.h"
#include "packages/vehicles/VehicleParts.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>

namespace packages {

namespace {

using glm::quat;
using glm::vec3;

const vec3 kUp{0.0f, 1.0f, 0.0f};

// Searches depth first below `t`, without testing `t` itself, and returns the first match or null.
engine::Transform* findDeep(engine::Transform& t, std::string_view name) {
    for (engine::Transform* c : t.children()) {
        if (c->gameObject().name() == name) return c;
        if (engine::Transform* f = findDeep(*c, name)) return f;
    }
    return nullptr;
}

// The heading of `q` alone: the player stands upright whatever the vehicle's roll or pitch.
quat yawOnly(const quat& q) {
    vec3 f = q * vec3(0.0f, 0.0f, 1.0f);
    f.y = 0.0f;
    // A vehicle standing on its nose or tail has no heading; the player then faces +z.
    if (glm::length(f) < 1e-4f) return quat(1.0f, 0.0f, 0.0f, 0.0f);
    f = glm::normalize(f);
    return glm::angleAxis(std::atan2(f.x, f.z), kUp);
}

} // namespace

// In simple mode the request lasts while F is held. Otherwise, or with no manager, it is the
// shared driving flag, set elsewhere before the door check.
bool VehicleEntry::entryRequested() {
    auto& vm = VehicleManager::manager;
    if (vm && vm->controlMode == ControlMode::simple) return engine::Input::getKey(engine::Key::F);
    return VehicleManager::driving;
}

void VehicleEntry::entryCheck(engine::Collider& doorTrigger) {
    // Safe to call repeatedly for the same door: once an entry has begun the phase is no longer
    // OnFoot and further calls do nothing.
    if (phase != EntryPhase::OnFoot || !entryRequested()) return;
    // The parts holder sits on the vehicle's root, above its door trigger.
    auto* parts = doorTrigger.gameObject().getComponentInParent<VehicleParts>();
    if (!parts) return;
    engine::GameObject& root = parts->gameObject();
    auto& vm = VehicleManager::manager;
    if (vm && vm->getInVehicle) vm->getInVehicle->setActive(false);
    // F held is the request on a keyboard: the drive then lasts until the get-out request ends it.
    VehicleManager::driving = true;
    // The phase and the vehicle are set before the routine starts, so a second door reported in
    // the same frame is turned away.
    phase = EntryPhase::Opening;
    vehicle = &root;
    startRoutine("enter", enter(&root));
}

// Switches the body, the capsule and the walking scripts together. Off foot, the routines place
// the player by hand, so physics and the player's controls must not move him as well.
void VehicleEntry::setOnFoot(bool onFoot) {
    engine::GameObject& me = gameObject();
    if (auto* body = me.getComponent<engine::Rigidbody>()) {
        // Stopped before the body turns kinematic, so the walking speed is not left on it.
        if (!onFoot) body->setVelocity(vec3(0.0f));
        body->setIsKinematic(!onFoot);
    }
    if (auto* capsule = me.getComponent<engine::CapsuleCollider>()) capsule->setEnabled(onFoot);
    if (auto* control = me.getComponent<MainPlayerUserControl>()) control->setEnabled(onFoot);
    if (auto* mover = me.getComponent<MainPlayer>()) {
        mover->setEnabled(onFoot);
        // The mover is off now, so its last walking values would stay in the animator; these leave
        // the figure standing still.
        if (!onFoot && mover->animator) {
            mover->animator->setFloat("Forward", 0.0f);
            mover->animator->setFloat("Turn", 0.0f);
            mover->animator->setBool("OnGround", true);
        }
    }
}

// A share of 0 is shut and 1 fully open. The angle is applied to the recorded shut rotation, not
// the present one, so repeated calls do not add up. A vehicle without a hinge is left as it is.
void VehicleEntry::swingDoor(VehicleParts& parts, float share) {
    engine::Transform* hinge = parts.doorHinge();
    if (!hinge) return;
    // The driver's door is on the left: turning it left swings its rear edge out.
    hinge->setLocalRotation(doorShut_ * glm::angleAxis(glm::radians(doorAngle * share), kUp));
}

// The Ref is taken by value, so the routine keeps its own copy across the frames it waits.
engine::Routine VehicleEntry::enter(engine::Ref<engine::GameObject> target) {
    setOnFoot(false);
    auto parts = [&]() { return target ? target->getComponent<VehicleParts>() : nullptr; };
    if (VehicleParts* p = parts()) {
        // The vehicle's own driver is put out as the door opens.
        p->setDriving(false);
        // Taken while the door is still shut; each later swing is measured from here.
        if (engine::Transform* hinge = p->doorHinge()) doorShut_ = hinge->localRotation();
    }
    // t / doorSeconds stays below 1 inside the loop: one second in steps of 0.25 gives 0, 0.25,
    // 0.5 and 0.75. A duration of 0 skips the loop, so it does not divide by zero.
    for (float t = 0.0f; t < doorSeconds && parts(); t += engine::Time::deltaTime()) {
        swingDoor(*parts(), t / doorSeconds);
        co_await engine::nextFrame();
    }
    phase = EntryPhase::Entering;
    // The start is fixed once, while the seat is read again every frame, so the player still
    // arrives in it if the vehicle moves.
    const vec3 from = transform().position();
    const quat turnFrom = transform().rotation();
    for (float t = 0.0f; t < stepInSeconds && parts(); t += engine::Time::deltaTime()) {
        engine::Transform* seat = parts()->seat();
        if (!seat) break;
        // Eases in and out: a quarter of the time covers about 0.16 of the way, half the time
        // covers half.
        const float s = glm::smoothstep(0.0f, 1.0f, t / stepInSeconds);
        transform().setPosition(glm::mix(from, seat->position() - seat->up() * seatDrop, s));
        transform().setRotation(glm::slerp(turnFrom, seat->rotation(), s));
        co_await engine::nextFrame();
    }
    VehicleParts* p = parts();
    // The player has not been attached to the seat yet, so restoring his controls is enough.
    if (!p) {
        // The vehicle went while the player climbed in: he stays where he is, on foot.
        setOnFoot(true);
        phase = EntryPhase::OnFoot;
        vehicle = nullptr;
        co_return;
    }
    // A vehicle without a seat carries the player at its root.
    engine::Transform* seat = p->seat() ? p->seat() : &target->transform();
    // From here the vehicle carries him. The local pose is set outright below, which also makes up
    // for the last bit of the way that the loop left open.
    transform().setParent(seat, false);
    transform().setLocalPosition(vec3(0.0f, -seatDrop, 0.0f));
    transform().setLocalRotation(quat(1.0f, 0.0f, 0.0f, 0.0f));
    phase = EntryPhase::Closing;
    for (float t = 0.0f; t < doorSeconds && parts(); t += engine::Time::deltaTime()) {
        swingDoor(*parts(), 1.0f - t / doorSeconds);
        co_await engine::nextFrame();
    }
    if (!parts()) co_return;
    swingDoor(*parts(), 0.0f);
    // Control passes over once the door is shut. Seated follows takeOver(), and Update() starts
    // leave() from Seated alone, so handBack() does not run before takeOver(). A get-out request
    // made during the entry waits until then.
    takeOver(*target, *parts());
    phase = EntryPhase::Seated;
}

void VehicleEntry::takeOver(engine::GameObject& target, VehicleParts& parts) {
    VehicleParts::setStatus(target, VehicleStatus::Player);
    if (auto* car = target.getComponent<CarController>()) {
        // handBack() leaves the brake pressed, so the inputs are cleared before the controller is
        // switched on.
        car->drive(0.0f, 0.0f, false);
        car->setEnabled(true);
    }
    if (auto* bike = target.getComponent<BikeController>()) {
        bike->drive(0.0f, 0.0f, false);
        bike->setEnabled(true);
    }
    // The dashboard and the drive input look for the vehicle here; setting it lets the player's
    // steering reach the controller.
    if (auto& vm = VehicleManager::manager) vm->currentVehicle = &target;
    if (auto& traffic = TrafficManager::manager) {
        if (traffic->playerCamera) traffic->playerCamera->setEnabled(false);
        if (VehicleCamera* camera = traffic->vehicleCamera.get()) {
            // The vehicle's own view settings go to the camera, aimed at the vehicle, as it takes over.
            camera->setView(parts.viewSetting());
            camera->target = &target.transform();
            // Enabled after the view and target are set: enabling makes the camera snap behind its
            // target at the next LateUpdate().
            camera->setEnabled(true);
        }
    }
}

// Undoes takeOver() at the start of leaving, while the player still sits inside.
void VehicleEntry::handBack(engine::GameObject& target) {
    if (auto* car = target.getComponent<CarController>()) {
        // The brake is given before the controller is switched off, as it is the last input the
        // controller gets.
        car->drive(0.0f, 0.0f, true);
        car->setEnabled(false);
    }
    if (auto* bike = target.getComponent<BikeController>()) {
        bike->drive(0.0f, 0.0f, true);
        bike->setEnabled(false);
    }
    VehicleParts::setStatus(target, VehicleStatus::EmptyOn);
    // This also hides the dashboard and brings the on-foot buttons back, although the player
    // himself cannot walk until leave() calls setOnFoot(true).
    if (auto& vm = VehicleManager::manager) vm->currentVehicle = nullptr;
    if (auto& traffic = TrafficManager::manager) {
        if (traffic->vehicleCamera) traffic->vehicleCamera->setEnabled(false);
        if (traffic->playerCamera) traffic->playerCamera->setEnabled(true);
    }
}

// Tries the ground beside the door, then the opposite side, then falls back to the roof. The
// result is a world position for the player's feet.
glm::vec3 VehicleEntry::exitPoint(engine::GameObject& target) const {
    engine::Transform& root = target.transform();
    VehicleParts* parts = target.getComponent<VehicleParts>();
    // Without a door trigger, a point 1.5 m to the left of the root stands in for the door.
    const vec3 door = parts && parts->doorTrigger() ? parts->doorTrigger()->position()
                                                    : root.position() - root.right() * 1.5f;
    // The other side: the door point mirrored across the vehicle's length.
    const vec3 local = root.inverseTransformPoint(door);
    // A door at local x -1.2 gives a point at +1.2, with the same height and the same place along
    // the vehicle.
    const vec3 otherSide = root.transformPoint(vec3(-local.x, local.y, local.z));
    const vec3 roof = root.position() + kUp * 2.5f;
    auto free = [&](const vec3& feet) {
        // The sphere's centre is raised by its radius plus 0.3, so its lowest point is 0.3 above
        // the feet and level ground does not count as an obstacle. The vehicle and the player
        // himself are left out.
        for (engine::Collider* c :
             engine::Physics::overlapSphere(feet + kUp * (sideClearance + 0.3f), sideClearance,
                                            engine::Physics::kAllLayers, engine::QueryTriggers::Ignore)) {
            engine::Transform& owner = c->transform().root();
            if (&owner != &root && &owner != &transform().root()) return false;
        }
        return true;
    };
    // Looks from 1.5 above the point to 2.5 below it. If nothing is met, or just this vehicle, the
    // ground is taken to be 0.5 below the root.
    auto grounded = [&](const vec3& p) {
        if (auto hit =
                engine::Physics::raycast(p + kUp * 1.5f, -kUp, 4.0f, engine::Physics::kDefaultRaycastLayers,
                                         engine::QueryTriggers::Ignore);
            hit && &hit->transform->root() != &root)
            return hit->point;
        return vec3(p.x, root.position().y - 0.5f, p.z);
    };
    for (const vec3& side : {door, otherSide}) {
        const vec3 feet = grounded(side);
        if (free(feet)) return feet;
    }
    // With both sides blocked the player comes out 2.5 m above the root.
    return roof;
}

engine::Routine VehicleEntry::leave(engine::Ref<engine::GameObject> target) {
    // The vehicle is already gone, so there is no door to open and no control to hand back: the
    // player is detached where he is and can walk.
    if (!target) {
        transform().setParent(nullptr, true);
        setOnFoot(true);
        phase = EntryPhase::OnFoot;
        co_return;
    }
    // Done first, so the vehicle is braked and no longer driven while the door opens.
    handBack(*target);
    auto parts = [&]() { return target ? target->getComponent<VehicleParts>() : nullptr; };
    if (VehicleParts* p = parts())
        if (engine::Transform* hinge = p->doorHinge()) doorShut_ = hinge->localRotation();
    for (float t = 0.0f; t < doorSeconds && parts(); t += engine::Time::deltaTime()) {
        swingDoor(*parts(), t / doorSeconds);
        co_await engine::nextFrame();
    }
    // Worked out after the door has opened, so it allows for any movement of the vehicle
    // meanwhile. If the vehicle went, the player stays where he is.
    const vec3 to = target ? exitPoint(*target) : transform().position();
    const quat facing = yawOnly(transform().rotation());
    // Detached with his world pose kept, so the step out runs between two world points and the
    // vehicle no longer drags him along.
    transform().setParent(nullptr, true);
    const vec3 from = transform().position();
    const quat turnFrom = transform().rotation();
    // Unlike the door loops this one does not depend on the vehicle: if it disappears now, the
    // player still completes the step.
    for (float t = 0.0f; t < stepOutSeconds; t += engine::Time::deltaTime()) {
        const float s = glm::smoothstep(0.0f, 1.0f, t / stepOutSeconds);
        transform().setPosition(glm::mix(from, to, s));
        transform().setRotation(glm::slerp(turnFrom, facing, s));
        co_await engine::nextFrame();
    }
    // The loop ends just short of its goal, so the final pose is set exactly.
    transform().setPosition(to);
    transform().setRotation(facing);
    // The player can walk from here on; what remains moves just the door.
    setOnFoot(true);
    phase = EntryPhase::OnFoot;
    vehicle = nullptr;
    for (float t = 0.0f; t < doorSeconds && parts(); t += engine::Time::deltaTime()) {
        swingDoor(*parts(), 1.0f - t / doorSeconds);
        co_await engine::nextFrame();
    }
    if (VehicleParts* p = parts()) swingDoor(*p, 0.0f);
}

void VehicleEntry::Update() {
    // A wreck is no place to sit: it goes a few seconds after it blows up, and all it carries with it.
    if (phase == EntryPhase::Seated && vehicle)
        if (auto* damage = vehicle->getComponent<VehicleDamage>(); damage && damage->exploded())
            VehicleManager::driving = false;
    // A wreck and a get-out request take the same way out. The phase changes before the routine
    // starts, so leave() is not started again on the next frame.
    if (phase == EntryPhase::Seated && !VehicleManager::driving) {
        phase = EntryPhase::Leaving;
        startRoutine("leave", leave(vehicle));
    }
}

void VehicleEntry::LateUpdate() {
    // The pose starts with Closing, when the player is attached to the seat; while climbing in he
    // keeps the animator's pose.
    if (phase == EntryPhase::Closing || phase == EntryPhase::Seated) seatedPose();
}

void VehicleEntry::seatedPose() {
    // Over whatever the animator posed this frame: thighs forward, shins down, hands to the wheel.
    struct Bend {
        const char* bone;
        // About the x axis of the bone's parent, because the turn is multiplied in front of the
        // local rotation.
        float degrees;
    };
    static constexpr std::array<Bend, 6> kBends{{{"UpperLeg.L", -85.0f},
                                                 {"UpperLeg.R", -85.0f},
                                                 {"LowerLeg.L", 85.0f},
                                                 {"LowerLeg.R", 85.0f},
                                                 {"UpperArm.L", -50.0f},
                                                 {"UpperArm.R", -50.0f}}};
    // The bends are added to the bone's present rotation, so they count on the animator to write a
    // fresh pose each frame; without that they would add up. A bone that is not found is passed
    // over.
    for (const Bend& b : kBends)
        if (engine::Transform* bone = findDeep(transform(), b.bone))
            bone->setLocalRotation(glm::angleAxis(glm::radians(b.degrees), vec3(1.0f, 0.0f, 0.0f)) *
                                   bone->localRotation());
}

} // namespace packages

using packages::EntryPhase;
using packages::VehicleEntry;
DT_REGISTER(VehicleEntry, engine::Behaviour) {
    // The names and numbers are written out by hand, so a phase added to EntryPhase needs an entry
    // here as well.
    engine::Registry::instance().enumType<EntryPhase>(
        "EntryPhase",
        {{"OnFoot", 0}, {"Opening", 1}, {"Entering", 2}, {"Closing", 3}, {"Seated", 4}, {"Leaving", 5}});
    DT_FIELDS(c, doorAngle, doorSeconds, stepInSeconds, stepOutSeconds, seatDrop, sideClearance);
    // Read-only, because setting the phase from outside would bypass the routines that do the work
    // of each step.
    DT_READ_ONLY(c, phase);
    DT_FIELDS(c, vehicle);
    c.executionOrder(100);
}
