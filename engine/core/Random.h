#pragma once
// The engine's one random source. Seedable, so runs repeat; integer draws include both ends; tests
// and scripts can queue the result of the next integer draws over a given range.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    static void seed(std::uint64_t seed);
    // An integer in [lo, hi], both ends included.
    static int range(int lo, int hi);
    // A float in [lo, hi].
    static float range(float lo, float hi);
    static float value(); // [0, 1]
    static glm::vec3 insideUnitSphere();
    static glm::vec2 insideUnitCircle();
    // The next draw of range(lo, hi) returns `value`; several queue in order per range.
    static void queueNext(int lo, int hi, int value);
    static void clearQueue();
};

} // namespace engine
