#pragma once
// The root of a user interface drawn over the screen. Its rectangle fills the screen; a scaler turns
// the designers' reference resolution into the factor between canvas units and pixels. Canvases are
// drawn in ascending sorting order, so a higher one lies on top and takes touches first.
#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace engine {

class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Behaviour {
public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    // 0 follows the screen's width, 1 its height, in between a blend (on a log scale, so halving one
    // side and doubling the other cancel out at 0.5).
    float matchWidthOrHeight = 0.0f;
    float constantScaleFactor = 1.0f; // ConstantPixelSize

    // Pixels per canvas unit.
    float scaleFactor() const;
    // True when no canvas sits above this one; nested canvases draw as part of their root's tree.
    bool isRootCanvas() const;
    RectTransform& rectTransform();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
