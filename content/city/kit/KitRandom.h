#pragma once
// A small seeded generator for the city kit: the same seed builds the same building on every machine and
// run, without touching the engine's shared random source.
#include <cstdint>

namespace content::kit {

class KitRandom {
public:
    explicit KitRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    float value() { return static_cast<float>(next() >> 40) / static_cast<float>(1u << 24); }
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    // [lo, hi], both ends included.
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool chance(float p) { return value() < p; }

private:
    std::uint64_t state_;
};

} // namespace content::kit
