#pragma once
// The mini-map in a corner of the play screen: a camera high above the player looks straight down in
// parallel projection into a texture that the panel shows, with the player's arrow in the middle and a
// north mark on the rim. The map stays north-up or turns with the player. Items (MiniMapItem) put their
// icons on its map rectangle.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Camera;
class Image;
class RawImage;
class RectTransform;
class Transform;
} // namespace engine

namespace packages {

class MiniMap : public engine::Behaviour {
public:
    static inline engine::Ref<MiniMap> instance;

    // The layer of the flat map-only geometry (street plan, water, parks) the map camera draws. The main
    // camera leaves it out of its culling mask: `cullingMask &= ~MiniMap::kMapLayerMask`.
    static constexpr int kMapLayer = 20;
    static constexpr int kMapLayerMask = 1 << kMapLayer;

    // Where create() puts the panel and how the map starts out.
    struct Layout {
        glm::vec2 corner{1.0f, 1.0f};      // the HUD corner the panel's own corner sits at
        glm::vec2 offset{-20.0f, -100.0f}; // from that corner, in canvas units
        float side = 200.0f;               // the panel's width and height, in canvas units
        int textureSize = 512;             // pixels of the map texture's side
        bool rotates = false;              // see `rotates`
    };

    engine::Ref<engine::Transform> target; // whom the map follows (the player)
    // false: north stays up and the arrow turns; true: the map turns so that the target's heading is up.
    bool rotates = false;
    float orthographicSize = 60.0f; // half the map's side, in metres: the zoom
    float height = 150.0f;          // of the camera above the target
    int cullingMask = -1;           // what the map camera draws

    engine::Ref<engine::Camera> mapCamera;
    engine::Ref<engine::RawImage> map; // the map rectangle: icons live under it
    engine::Ref<engine::Image> playerArrow;
    engine::Ref<engine::RectTransform> northMark;

    // Builds the panel under `hudCanvas` and its camera, following `target`.
    static MiniMap* create(engine::Transform& hudCanvas, engine::Transform& target, const Layout& layout);
    static MiniMap* create(engine::Transform& hudCanvas, engine::Transform& target) {
        return create(hudCanvas, target, Layout{});
    }

    // The map rectangle's size in canvas units.
    glm::vec2 mapSize() const;
    // A world position as a point of the map camera's view (0..1 across it, 0.5 the middle).
    glm::vec3 viewportPoint(const glm::vec3& world) const;
    // Where an icon for a world position sits on the map rectangle, from its centre, in canvas units.
    // Beyond the edge it is pulled back along the line from the centre onto the edge, so a far goal
    // stays on the rim as a pointer towards it.
    glm::vec2 iconPosition(const glm::vec3& world) const;
    // The target's heading in degrees clockwise from north (+z), as seen from above.
    float heading() const;

    // Puts the camera over the target and turns the arrow and the north mark.
    void follow();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

} // namespace packages
