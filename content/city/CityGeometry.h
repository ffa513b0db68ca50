#pragma once
// Flat geometry on the ground plane (x, z) the city generator lays things out with: turned rectangles,
// segments and the distances between them. Square roots only, so results repeat on every machine.
#include <glm/vec2.hpp>

#include <array>

namespace content {

// A rectangle turned on the ground: `axis` is the unit direction of its first half-extent.
struct CityRect {
    glm::vec2 centre{0.0f};
    glm::vec2 half{1.0f};
    glm::vec2 axis{1.0f, 0.0f};

    glm::vec2 side() const { return {-axis.y, axis.x}; }
    glm::vec2 toLocal(const glm::vec2& p) const;
    bool contains(const glm::vec2& p, float margin = 0.0f) const;
    std::array<glm::vec2, 4> corners() const;
    float area() const { return 4.0f * half.x * half.y; }
    static CityRect aligned(const glm::vec2& lo, const glm::vec2& hi);
};

float cross2(const glm::vec2& a, const glm::vec2& b);
float pointSegmentDistance(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b);
bool segmentsCross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d);
float segmentSegmentDistance(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d);
float segmentRectDistance(const glm::vec2& a, const glm::vec2& b, const CityRect& r);
// Whether two rectangles come closer than `gap`.
bool rectsOverlap(const CityRect& a, const CityRect& b, float gap = 0.0f);
// Unit vector, or (0, 0) for a zero one.
glm::vec2 unit(const glm::vec2& v);
// Degrees about +Y that turn +Z onto the horizontal direction (x, z).
float yawOf(const glm::vec2& direction);

} // namespace content
