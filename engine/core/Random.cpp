/*
 * Draws from one shared generator with a fixed starting seed, so runs repeat until seed() replaces
 * it. Integer draws first take a value queued for their range; float draws ignore the queue.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <deque>
#include <map>
#include <random>

namespace engine {

namespace {
struct RandomState {
    std::mt19937_64 gen{0x5eedULL};
    std::map<std::pair<int, int>, std::deque<int>> queued;
};
RandomState& state() {
    static RandomState s;
    return s;
}
} // namespace

void Random::seed(std::uint64_t seed) {
    state().gen.seed(seed);
}

int Random::range(int lo, int hi) {
    auto& s = state();
    // Looked up before the ends are swapped: a value queued for (1, 6) is not found by range(6,
    // 1). A queued result leaves the generator where it was.
    if (auto it = s.queued.find({lo, hi}); it != s.queued.end() && !it->second.empty()) {
        const int v = it->second.front();
        it->second.pop_front();
        return v;
    }
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(s.gen);
}

float Random::range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    // value() includes both ends, so designers' ranges do too
    return lo + (hi - lo) * value();
}

float Random::value() {
    // 24 random bits give every float in [0, 1] on the grid of 2^-24, both ends included.
    const auto bits = state().gen() >> 40;
    // Dividing by 16777215, the largest 24-bit number, makes the top draw exactly 1.
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

glm::vec3 Random::insideUnitSphere() {
    // Points outside are drawn again, not scaled in, which keeps the spread even.
    for (;;) {
        glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

void Random::queueNext(int lo, int hi, int value) {
    state().queued[{lo, hi}].push_back(value);
}
void Random::clearQueue() {
    state().queued.clear();
}

} // namespace engine
