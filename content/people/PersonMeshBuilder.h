#pragma once
// Writes the faceted shapes a person is made of: lofts of bevelled octagons (limbs, torso, head, shoes),
// boxes and single faces, each face with its own vertices so the light picks out every facet.
// Faces are turned to point away from the shape's inside, whichever order their corners came in.
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace content::people {

class PersonMeshBuilder {
public:
    // One cross-section of a loft: at `along` on the loft's axis, half-sizes across (x) and deep (z),
    // its centre moved by (ox, oz), corners cut by `bevel` (0 square .. 1 diamond).
    struct Ring {
        float along, hx, hz, ox = 0.0f, oz = 0.0f, bevel = 0.35f;
    };

    // Rings in order along local y, closed with caps; the whole mapped by `axes` (columns: where local
    // x, y and z go). `skipFront` leaves out the front faces (+z) between those two rings (an eye slit).
    void loft(const std::vector<Ring>& rings, glm::vec4 colour, const glm::mat3& axes = glm::mat3(1.0f),
              glm::vec3 offset = glm::vec3(0.0f), int skipFrontFrom = -1);
    void box(glm::vec3 lo, glm::vec3 hi, glm::vec4 colour);
    // A face, turned away from `inside`.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside, glm::vec4 colour);
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside, glm::vec4 colour);

    std::shared_ptr<engine::Mesh> build(std::string name) const;

private:
    std::vector<glm::vec3> positions_, normals_;
    std::vector<glm::vec4> colours_;
    std::vector<std::uint32_t> indices_;
};

} // namespace content::people
