/*
 * Turns a flat-layer quad into loose triangles, three vertices each with no index list. Straight
 * fills become one smaller rectangle, the radial one a fan, and each vertex gets its texture
 * coordinates from its position in the full quad. Nothing is kept between calls and output is only
 * appended, so many quads can share one vector.
 */
#include "engine/render/FlatGeometry.h"

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Mapper {
    glm::vec2 min, max, uvMin, uvMax;
    glm::vec4 colour;
    // Measures `p` against the whole quad, so a partial fill uncovers the image instead of
    // squeezing it: a cut at 50 of 200 pixels, with u from 0 to 1, gets u = 0.25.
    FlatVertex at(glm::vec2 p) const {
        const glm::vec2 size = max - min;
        const glm::vec2 f{size.x != 0.0f ? (p.x - min.x) / size.x : 0.0f,
                          size.y != 0.0f ? (p.y - min.y) / size.y : 0.0f};
        const glm::vec2 uv = uvMin + (uvMax - uvMin) * f;
        return {p, {uv.x, 1.0f - uv.y}, colour};
    }
};

void rect(const Mapper& m, glm::vec2 lo, glm::vec2 hi, std::vector<FlatVertex>& out) {
    const FlatVertex a = m.at(lo), b = m.at({hi.x, lo.y}), c = m.at(hi), d = m.at({lo.x, hi.y});
    out.insert(out.end(), {a, b, c, a, c, d});
}

} // namespace

void appendQuad(const Quad2D& q, std::vector<FlatVertex>& out) {
    const float amount = q.fill == FillMethod::None ? 1.0f : std::clamp(q.fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f || q.max.x <= q.min.x || q.max.y <= q.min.y) return;
    const Mapper m{q.min, q.max, q.uvMin, q.uvMax, q.colour};
    switch (q.fill) {
    case FillMethod::None:
        rect(m, q.min, q.max, out);
        return;
    case FillMethod::Horizontal:
        rect(m, q.min, {q.min.x + (q.max.x - q.min.x) * amount, q.max.y}, out);
        return;
    case FillMethod::Vertical:
        rect(m, q.min, {q.max.x, q.min.y + (q.max.y - q.min.y) * amount}, out);
        return;
    case FillMethod::Radial360:
        break;
    }
    // Clockwise from the top: a fan around the centre whose outer points run along the edges, with a
    // point at every corner passed, so each triangle lies exactly inside the rectangle.
    const glm::vec2 c = (q.min + q.max) * 0.5f, h = (q.max - q.min) * 0.5f;
    const float end = amount * glm::two_pi<float>();
    // Stretches the direction until it meets the nearest edge; `h` is above zero here because
    // empty rectangles have already returned.
    auto edgePoint = [&](float angle) {
        const glm::vec2 d{std::sin(angle), std::cos(angle)};
        const float s = std::max(std::abs(d.x) / h.x, std::abs(d.y) / h.y);
        return c + d / s;
    };
    const float corner = std::atan2(h.x, h.y);
    std::vector<float> angles{0.0f};
    // Strictly below `end`, which is added next, so no angle comes twice. A square filled to 0.25
    // gets 0, 45 and 90 degrees: two triangles.
    for (float a :
         {corner, glm::pi<float>() - corner, glm::pi<float>() + corner, glm::two_pi<float>() - corner})
        if (a < end) angles.push_back(a);
    angles.push_back(end);
    const FlatVertex centre = m.at(c);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        // Rounding can put a corner a hair outside the rectangle; keep it on the edge.
        auto point = [&](float a) { return m.at(glm::clamp(edgePoint(a), q.min, q.max)); };
        out.push_back(centre);
        out.push_back(point(angles[i]));
        out.push_back(point(angles[i + 1]));
    }
}

float coveredArea(const std::vector<FlatVertex>& t) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::vec2 a = t[i].position, b = t[i + 1].position, c = t[i + 2].position;
        // Absolute, because `rect` winds counterclockwise and the fan clockwise, and signed areas
        // would cancel.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

} // namespace engine
