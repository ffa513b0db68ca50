#pragma once
// Integer arithmetic for counters that live long or that a script may set to anything: saved money and
// bullets, kill and step counts, magazine counts. Past the 32-bit range a result stops at the nearest
// end of it instead of wrapping round to the other sign, which in C++ would be undefined besides.
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// A sum worked out in 64 bits, brought back into the int range.
constexpr int saturatingNarrow(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

constexpr int saturatingAdd(int a, int b) {
    return saturatingNarrow(std::int64_t{a} + std::int64_t{b});
}

constexpr int saturatingSub(int a, int b) {
    return saturatingNarrow(std::int64_t{a} - std::int64_t{b});
}

// Two 32-bit factors always fit in 64 bits, so the product is exact before it is clamped.
constexpr int saturatingMul(int a, int b) {
    return saturatingNarrow(std::int64_t{a} * std::int64_t{b});
}

// A float counter shown or compared as an integer: truncated toward zero, the range's ends past it and
// 0 for a NaN (a float outside the range would make the plain conversion undefined).
inline int saturatingInt(double v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

} // namespace engine
