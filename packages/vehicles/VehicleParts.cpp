#include "packages/vehicles/VehicleParts.h"

#include "engine/core/Registry.h"

namespace packages {

namespace {

// The traffic driver's status field, through the registry: the traffic driver is its own class that the
// parts holder does not need to know.
engine::Cursor statusField(engine::Component& driver) {
    const engine::ClassInfo* cls = engine::Registry::instance().classOf(driver);
    if (!cls) return {};
    const engine::FieldInfo* f = cls->findField("vehicleStatus");
    if (!f || !f->address || !cls->fromObject) return {};
    return {f->address(cls->fromObject(&driver)), f->type};
}

} // namespace

engine::Component* VehicleParts::trafficDriver(const engine::GameObject& vehicle) {
    const engine::ClassInfo* cls = engine::Registry::instance().find("TrafficDriver");
    return cls ? vehicle.getComponent(*cls) : nullptr;
}

VehicleStatus VehicleParts::statusOf(const engine::GameObject& vehicle) {
    if (engine::Component* driver = trafficDriver(vehicle)) {
        engine::Cursor c = statusField(*driver);
        if (c.ptr && c.type->load)
            if (auto v = c.type->load(c.ptr).toInt()) return static_cast<VehicleStatus>(*v);
    }
    if (auto* parts = vehicle.getComponent<VehicleParts>()) return parts->ownStatus_;
    return VehicleStatus::EmptyOff;
}

void VehicleParts::setStatus(engine::GameObject& vehicle, VehicleStatus status) {
    if (auto* parts = vehicle.getComponent<VehicleParts>()) parts->ownStatus_ = status;
    if (engine::Component* driver = trafficDriver(vehicle)) {
        engine::Cursor c = statusField(*driver);
        if (c.ptr && c.type->store) c.type->store(c.ptr, engine::Value(static_cast<int>(status)));
    }
}

void VehicleParts::OnTriggerEnter(engine::Collider& other) {
    if (!onPlayerVehicleTrigger || statusOf(gameObject()) != VehicleStatus::Player) return;
    onPlayerVehicleTrigger(gameObject(), other, isBike());
}

} // namespace packages
