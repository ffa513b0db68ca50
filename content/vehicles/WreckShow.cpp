/*
 * Holds one vehicle's health at a set value on each Update and, at a chosen frame, deals another
 * damage equal to all the health it has left.
 */
#include "content/vehicles/WreckShow.h"

#include "engine/core/Registry.h"

namespace content::vehicles {

void WreckShow::Update() {
    if (packages::VehicleDamage* burning = keepBurning.get()) burning->health = burningHealth;
    // The count rises before the test, so the first Update is frame 1.
    if (++frames_ != burstAfterFrames) return;
    if (packages::VehicleDamage* damage = target.get()) damage->damage(damage->health);
}

} // namespace content::vehicles

using content::vehicles::WreckShow;
DT_REGISTER(WreckShow, engine::Behaviour) {
    DT_FIELDS(c, target, burstAfterFrames, keepBurning, burningHealth);
}
