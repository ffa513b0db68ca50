#include "content/vehicles/VehicleLook.h"

#include <cstddef>

namespace content::vehicles {
namespace {

using glm::vec4;

// What cars are painted in on a real street: mostly greys, whites, silvers and black, then a few dark
// blues, reds and greens, and the odd bright one.
const vec4 kPaints[] = {
    {0.92f, 0.92f, 0.90f, 1}, // white
    {0.70f, 0.72f, 0.74f, 1}, // silver
    {0.42f, 0.44f, 0.46f, 1}, // gunmetal
    {0.10f, 0.10f, 0.11f, 1}, // black
    {0.14f, 0.22f, 0.42f, 1}, // navy
    {0.58f, 0.10f, 0.10f, 1}, // deep red
    {0.16f, 0.32f, 0.22f, 1}, // racing green
    {0.30f, 0.48f, 0.68f, 1}, // sky blue
    {0.62f, 0.56f, 0.44f, 1}, // champagne
    {0.86f, 0.42f, 0.12f, 1}, // orange
    {0.38f, 0.16f, 0.22f, 1}, // maroon
    {0.82f, 0.80f, 0.70f, 1}, // cream
};
constexpr int kPaintCount = static_cast<int>(sizeof(kPaints) / sizeof(kPaints[0]));

// Its own little generator: a car's look must not depend on what else drew from the engine's random.
float unit(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

} // namespace

int VehicleLook::paintCount() {
    return kPaintCount;
}

vec4 VehicleLook::paintColour(int i) {
    return kPaints[static_cast<std::size_t>(((i % kPaintCount) + kPaintCount) % kPaintCount)];
}

const char* VehicleLook::styleName(VehicleStyle style) {
    switch (style) {
    case VehicleStyle::Hatchback:
        return "Hatchback";
    case VehicleStyle::Saloon:
        return "Saloon";
    case VehicleStyle::Van:
        return "Van";
    case VehicleStyle::Taxi:
        return "Taxi";
    case VehicleStyle::Police:
        return "Police";
    case VehicleStyle::Motorbike:
        return "Motorbike";
    }
    return "Vehicle";
}

VehicleLook VehicleLook::make(VehicleStyle style, std::uint32_t seed) {
    std::uint64_t state =
        seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(style) * 0xBF58476D1CE4E5B9ull + 7;
    VehicleLook v;
    v.style = style;
    v.seed = seed;
    const auto pick = static_cast<int>(unit(state) * static_cast<float>(kPaintCount));
    vec4 paint = paintColour(pick);
    // A touch lighter or darker, so two cars of one paint still differ a little.
    const float k = 0.94f + 0.12f * unit(state);
    paint = {paint.r * k, paint.g * k, paint.b * k, 1.0f};
    switch (style) {
    case VehicleStyle::Taxi:
        paint = {0.96f, 0.76f, 0.10f, 1};
        break;
    case VehicleStyle::Police:
        paint = {0.94f, 0.94f, 0.95f, 1};
        v.accent = {0.10f, 0.22f, 0.62f, 1};
        break;
    case VehicleStyle::Van:
        // Vans are mostly white, as fleets buy them.
        if (unit(state) < 0.5f) paint = {0.93f, 0.93f, 0.91f, 1};
        break;
    case VehicleStyle::Motorbike:
        v.accent = unit(state) < 0.5f ? vec4(0.12f, 0.12f, 0.13f, 1) : vec4(0.55f, 0.56f, 0.58f, 1);
        break;
    default:
        break;
    }
    v.paint = paint;
    return v;
}

} // namespace content::vehicles
