#pragma once
// Draws a shared mesh at its object's transform, lit: colour x vertex colour x texture, plus its own
// light. Renderers sharing a mesh and a material are drawn together in one instanced draw.
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <glm/vec3.hpp>

#include <memory>

namespace engine {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture; // none: white, sampled with the mesh's texture coordinates
    // Light of its own, not shaded: lit windows, signs, lamps. The emissive texture (none: white) is
    // multiplied with `emissive`.
    glm::vec3 emissive{0.0f};
    std::shared_ptr<Texture> emissiveTexture;
    bool castShadows = true;
    // Beyond this distance from the camera it is not drawn, fading out over the last tenth; 0: always.
    float drawDistance = 0.0f;

    Bounds bounds() const override;
    const Mesh* drawMesh() const override { return mesh.get(); }
    const MeshRenderer* meshRenderer() const override { return this; }

private:
    // The world box, worked out again only when the transform's world pose or the mesh changed: the
    // visibility step and the draw lists of a frame ask for it in turn.
    mutable Bounds bounds_;
    mutable std::uint64_t boundsStamp_ = 0;
    mutable std::uint64_t boundsMesh_ = 0; // the mesh's id, 0 for none
};

} // namespace engine
