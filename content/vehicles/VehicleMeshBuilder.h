#pragma once
// Writes the flat-shaded faces vehicles are made of, each face with its own vertices so the sun picks out
// every facet: faces wound as given (cross(b - a, c - a) points out), or turned towards a direction or
// away from a point inside; boxes, beams between two points and wheels.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace content::vehicles {

class VehicleMeshBuilder {
public:
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 colour);
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour);
    void quadFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 towards, glm::vec4 colour);
    void quadAway(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside, glm::vec4 colour);
    // A face with its corners' own colours (a gradient), turned towards `towards`.
    void quadFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 towards, glm::vec4 ca,
                    glm::vec4 cb, glm::vec4 cc, glm::vec4 cd);
    // A convex polygon fanned from its first corner, turned towards `towards`.
    void fanFacing(const std::vector<glm::vec3>& corners, glm::vec3 towards, glm::vec4 colour);
    void box(glm::vec3 lo, glm::vec3 hi, glm::vec4 colour);
    // A square-sectioned bar from `a` to `b`, `thickness` across.
    void beam(glm::vec3 a, glm::vec3 b, float thickness, glm::vec4 colour);
    // A wheel round the x axis centred on the origin: a tyre of `sides` facets, a rim recessed into it
    // with `spokes` spokes that catch the eye as it turns. `outside` +1 or -1: the side the rim shows on;
    // 0 shows it on both (a motorbike's wheel).
    void wheel(float radius, float width, int sides, int spokes, float outside, glm::vec4 tyre, glm::vec4 rim,
               glm::vec4 spoke);

    std::size_t triangleCount() const { return indices_.size() / 3; }
    std::shared_ptr<engine::Mesh> build(std::string name) const;

private:
    void emit(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n, glm::vec4 ca, glm::vec4 cb, glm::vec4 cc);
    void wheelFace(float x, float radius, float rimRadius, int sides, int spokes, float facing,
                   glm::vec4 tyre, glm::vec4 rim, glm::vec4 spoke);
    std::vector<glm::vec3> positions_, normals_;
    std::vector<glm::vec4> colours_;
    std::vector<std::uint32_t> indices_;
};

} // namespace content::vehicles
