#pragma once
// How one vehicle looks: its style and its colours, the paint drawn from a seed out of believable car
// paints (the taxi always yellow, the police car always in its livery), so the same seed makes the same
// car and a street of traffic is never one colour.
#include <glm/vec4.hpp>

#include <cstdint>

namespace content::vehicles {

enum class VehicleStyle { Hatchback, Saloon, Van, Taxi, Police, Motorbike };
inline constexpr int kVehicleStyleCount = 6;

struct VehicleLook {
    VehicleStyle style = VehicleStyle::Hatchback;
    std::uint32_t seed = 0;
    glm::vec4 paint{1.0f};
    // The second colour: the police car's stripe, the motorbike's frame; the rest leave it dark.
    glm::vec4 accent{0.1f, 0.1f, 0.1f, 1.0f};

    static VehicleLook make(VehicleStyle style, std::uint32_t seed);
    static const char* styleName(VehicleStyle style);
    // The paints a car can come in.
    static int paintCount();
    static glm::vec4 paintColour(int i);

    bool operator==(const VehicleLook&) const = default;
};

} // namespace content::vehicles
