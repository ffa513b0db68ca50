#pragma once
// Draws a shared mesh at its object's transform, lit, in one colour.
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace engine {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;

    Bounds bounds() const override;
    const Mesh* drawMesh() const override { return mesh.get(); }
};

} // namespace engine
