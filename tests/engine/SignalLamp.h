#pragma once
// A component with a field of an enum that its own translation unit leaves undescribed: the class is
// registered in registry_enum_order_helper.cpp, the enum's names in registry_enum_order_test.cpp.
#include "engine/core/Component.h"

namespace enumorder {

enum class Signal { Red, Amber, Green };

class SignalLamp : public engine::Behaviour {
public:
    Signal signal = Signal::Red;
    int flashes = 0;
};

} // namespace enumorder
