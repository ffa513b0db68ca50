// Registers SignalLamp without describing its enum. This unit links before registry_enum_order_test.cpp,
// so its static initialiser registers the field while the enum is still undescribed.
#include "tests/engine/SignalLamp.h"

#include "engine/core/Registry.h"

using enumorder::SignalLamp;

DT_REGISTER(SignalLamp, engine::Behaviour) {
    DT_FIELDS(c, signal, flashes);
}
