#include "packages/vehicles/VehicleRig.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderGroup.h"

#include <algorithm>

namespace packages {
namespace {
constexpr float kGravity = 9.81f;
} // namespace

VehicleRig VehicleRig::fit(engine::GameObject& go, const CarSpec& spec, float angularDrag,
                           const Wheels& wheels) {
    auto* body = go.getComponent<engine::Rigidbody>();
    if (!body) body = go.addComponent<engine::Rigidbody>();
    body->setMass(spec.mass);
    body->setAngularDrag(angularDrag);
    auto* box = go.getComponent<engine::BoxCollider>();
    if (!box) box = go.addComponent<engine::BoxCollider>();
    box->setSize(spec.chassisHalfExtents * 2.0f);
    // The root is the centre of mass: the box sits around it as the offset says.
    box->setCenter(-spec.centreOfMassOffset);
    auto* vehicle = go.getComponent<engine::RaycastVehicle>();
    if (!vehicle) vehicle = go.addComponent<engine::RaycastVehicle>();
    // Body, wheels and lamps culled as one: out of every view the vehicle's parts cost one box test.
    if (!go.getComponent<engine::RenderGroup>()) go.addComponent<engine::RenderGroup>();
    vehicle->removeAllWheels();
    // The wheel positions are those under the vehicle's weight; the springs' rest is that much higher.
    const float sag = kGravity / (wheels.loadedWheels * spec.suspensionStiffness);
    std::size_t n = 0;
    for (std::size_t i : wheels.indices) {
        engine::RaycastVehicle::Wheel w;
        w.front = n++ < wheels.frontCount;
        w.connection = spec.wheelPositions[i] + glm::vec3(0.0f, spec.suspensionRestLength - sag, 0.0f);
        w.suspensionRestLength = spec.suspensionRestLength;
        w.maxSuspensionTravel = spec.suspensionTravel;
        w.radius = spec.wheelRadius;
        w.suspensionStiffness = spec.suspensionStiffness;
        w.dampingCompression = spec.dampingCompression;
        w.dampingRelaxation = spec.dampingRelaxation;
        w.maxSuspensionForce = spec.mass * kGravity * wheels.maxLoadFactor;
        w.frictionSlip = w.front ? spec.frontGrip : spec.rearGrip;
        w.rollInfluence = wheels.rollFromSpec ? spec.rollInfluence : 0.0f;
        vehicle->addWheel(w);
    }
    return {body, vehicle};
}

void VehicleRig::placeWheels(const engine::RaycastVehicle& vehicle,
                             const std::vector<engine::Ref<engine::Transform>>& wheels) {
    const std::size_t n = std::min(wheels.size(), static_cast<std::size_t>(vehicle.wheelCount()));
    for (std::size_t i = 0; i < n; ++i)
        if (engine::Transform* t = wheels[i].get()) {
            const int w = static_cast<int>(i);
            t->setPosition(vehicle.wheelPosition(w));
            t->setRotation(vehicle.wheelRotation(w));
        }
}

} // namespace packages
