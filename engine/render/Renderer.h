#pragma once
// Anything drawn in the 3-D scene. The render service tests each one's world bounds against every
// enabled camera once a frame and tells the object's behaviours when it comes into or goes out of view.
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"

#include <glm/vec4.hpp>

namespace engine {

class Mesh;
class MeshRenderer;

class Renderer : public Behaviour {
public:
    glm::vec4 colour{1.0f};

    // World-space box around what is drawn.
    virtual Bounds bounds() const = 0;
    // What the backend draws; nullptr for a renderer with nothing to draw yet.
    virtual const Mesh* drawMesh() const { return nullptr; }
    // Its material when it is a MeshRenderer (a virtual call, where a cast would compare type names).
    virtual const MeshRenderer* meshRenderer() const { return nullptr; }

    // As of the last visibility step: seen by at least one enabled camera.
    bool isVisible() const { return visible_; }

    // Register with the render service; a subclass that overrides them calls these too.
    void Awake() override;
    void OnDestroy() override;

private:
    friend class RenderService;
    bool visible_ = false;
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t slot_ = kNoSlot; // in the render service's list
};

} // namespace engine
