#pragma once
// Writes flat-shaded low-poly shapes into a MeshData: every face gets its own vertices, so the sun picks
// out each facet. Faces wind so that cross(b - a, c - a) points out of the shape.
#include "content/city/kit/MeshData.h"
#include "content/city/kit/Polygon.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace content::kit {

class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& out) : out_(out) {}

    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 colour, glm::vec2 ua = {},
                  glm::vec2 ub = {}, glm::vec2 uc = {});
    // Corners in order round the face; texture coordinates in the same order.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour, glm::vec2 ua = {},
              glm::vec2 ub = {}, glm::vec2 uc = {}, glm::vec2 ud = {});
    // The same, turned to face `towards` whichever order the corners came in.
    void quadFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 towards, glm::vec4 colour,
                    glm::vec2 ua = {}, glm::vec2 ub = {}, glm::vec2 uc = {}, glm::vec2 ud = {});
    // An axis-aligned box between two corners.
    void box(glm::vec3 lo, glm::vec3 hi, glm::vec4 colour);
    // The unit box (-0.5..0.5) moved by `transform`.
    void box(const glm::mat4& transform, glm::vec4 colour);
    // A faceted upright cylinder standing on `base`; `topRadius` 0 makes a cone.
    void cylinder(glm::vec3 base, float radius, float topRadius, float height, int sides, glm::vec4 colour,
                  bool caps = true);
    // A faceted ball: `rings` bands of `sides` facets, each vertex pushed by up to `jitter` of the radius
    // by `seed` so no two crowns are alike.
    void ball(glm::vec3 centre, glm::vec3 radii, int rings, int sides, glm::vec4 colour, float jitter = 0.0f,
              unsigned seed = 0);
    // A polygon (wall order) lifted between two heights: walls, top and bottom.
    void prism(const Polygon& footprint, float y0, float y1, glm::vec4 colour, bool bottom = true);
    // The closed band between an outer and an inner polygon of the same corner count (a parapet, a
    // cornice): outer walls, inner walls facing in, top and bottom.
    void ring(const Polygon& outer, const Polygon& inner, float y0, float y1, glm::vec4 colour);
    // A flat polygon at height y facing up (or down).
    void cap(const Polygon& p, float y, bool up, glm::vec4 colour);

private:
    MeshData& out_;
};

} // namespace content::kit
