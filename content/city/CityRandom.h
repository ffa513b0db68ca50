#pragma once
// The city generator's own random numbers: a PCG32 stream with its own conversions to floats and
// ranges, so one seed gives the same city with every compiler and standard library.
#include <cstdint>

namespace content {

class CityRandom {
public:
    explicit CityRandom(std::uint64_t seed, std::uint64_t stream = 54u) {
        increment_ = (stream << 1u) | 1u;
        next();
        state_ += seed;
        next();
    }

    std::uint32_t next() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ull + increment_;
        const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
    }
    // [0, 1): the top 24 bits, exact in a float.
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // [lo, hi], both ends included; the small bias of the modulo is harmless for a city.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        const auto span = static_cast<std::uint32_t>(hi - lo) + 1u;
        return lo + static_cast<int>(next() % span);
    }
    bool chance(float p) { return unit() < p; }
    // A generator of its own for one part of the city, so changing one part leaves the others be.
    CityRandom fork(std::uint64_t salt) {
        return CityRandom((static_cast<std::uint64_t>(next()) << 32) ^ salt, salt);
    }

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

} // namespace content
