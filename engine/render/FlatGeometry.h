#pragma once
// Triangles for the flat layer: a quad, clipped by its fill method, becomes a list of vertices any
// backend can draw. Texture coordinates here count rows from the top of the image, as stored.
#include "engine/render/Draw2D.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace engine {

struct FlatVertex {
    glm::vec2 position; // screen pixels, origin bottom-left
    glm::vec2 uv;
    glm::vec4 colour;
};

// Appends the quad's triangles (none for an empty fill). Quad uvs have v = 0 at the image's bottom.
void appendQuad(const Quad2D& quad, std::vector<FlatVertex>& out);
// Area covered by a list of triangles, for checks of partial fills.
float coveredArea(const std::vector<FlatVertex>& triangles);

} // namespace engine
