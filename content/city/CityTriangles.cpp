/*
 * Appends meshes to one vertex and index list, shifting each mesh's indices past the vertices
 * already there.
 */
#include "content/city/CityTriangles.h"

namespace content {

void CityTriangles::add(const kit::MeshData& mesh) {
    // Read before the insert, which changes the size.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), mesh.positions.begin(), mesh.positions.end());
    for (std::uint32_t i : mesh.indices)
        indices.push_back(base + static_cast<int>(i));
}

} // namespace content
