#pragma once
// An axis-aligned rectangle in a 2-D space (screen pixels or a layout rectangle's local units), held as
// its lower-left corner and its size.
#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    static Rect fromMinMax(glm::vec2 min, glm::vec2 max) {
        const glm::vec2 lo = glm::min(min, max), hi = glm::max(min, max);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Half-open, so two rectangles sharing an edge never both claim a point on it.
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine
