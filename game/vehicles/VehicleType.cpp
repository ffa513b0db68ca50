/*
 * Registers the vehicle kind with named values, whose numbers must match those of the enum in the
 * header.
 */
#include "game/vehicles/VehicleType.h"

#include "engine/core/Registry.h"
#include "packages/minimap/MiniMapItem.h"

using game::VehicleType;
DT_REGISTER(VehicleType, engine::Behaviour) {
    engine::Registry::instance().enumType<VehicleType::Type>("Type",
                                                             {{"Car", 0}, {"Bike", 1}, {"RedCar", 2}});
    DT_FIELDS(c, type, miniMapItem);
}
