#pragma once
// The layout rectangle of a user-interface object: anchors on its parent's rectangle, offsets from them
// and a pivot. It sits next to the object's Transform, whose local scale it honours, and resolves to
// screen pixels through the parent layout rectangles up to the canvas.
#include "engine/core/Component.h"
#include "engine/core/Rect.h"

#include <glm/vec2.hpp>

namespace engine {

class Canvas;
class GameObject;

class RectTransform final : public Component {
public:
    // A layout rectangle resolved: its local rectangle (relative to its pivot) and the map from its
    // local space to screen pixels (a scale, then an offset; rotations are not supported).
    struct Resolved {
        Rect rect;
        glm::vec2 scale{1.0f};
        glm::vec2 offset{0.0f};
        glm::vec2 toScreen(glm::vec2 local) const { return offset + scale * local; }
        Rect screenRect() const { return Rect::fromMinMax(toScreen(rect.min()), toScreen(rect.max())); }
    };

    // The object's layout rectangle (added if it has none), `size` big, its pivot at `anchor` of the
    // parent's rectangle and moved by `position`: how most of a screen's widgets are placed.
    static RectTransform& placeAt(GameObject& object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    // Where the pivot sits relative to the point the anchors give it.
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    // The rectangle's size less the size of the anchors' rectangle.
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    // Lower-left corner relative to the lower-left anchor, upper-right relative to the upper-right one.
    glm::vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    glm::vec2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

    // Setting anchors, pivot, position or size keeps the others; setting one offset keeps the other.
    void setAnchorMin(glm::vec2 v) { anchorMin_ = v; }
    void setAnchorMax(glm::vec2 v) { anchorMax_ = v; }
    void setAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void setPivot(glm::vec2 v) { pivot_ = v; }
    void setAnchoredPosition(glm::vec2 v) { anchoredPosition_ = v; }
    void setSizeDelta(glm::vec2 v) { sizeDelta_ = v; }
    void setOffsetMin(glm::vec2 v);
    void setOffsetMax(glm::vec2 v);
    // Anchors on the parent's corners with no offsets: the rectangle covers its parent.
    void stretchToParent();

    // Local rectangle, relative to the pivot, in the canvas's units.
    Rect rect() const;
    // The rectangle in screen pixels, origin bottom-left.
    Rect screenRect() const;
    Resolved resolve() const;
    // Resolution against an already resolved parent (the canvas walks its tree with this).
    Resolved resolveIn(const Resolved& parent) const;

    // The canvas at the root of this object's user interface, or nullptr.
    Canvas* rootCanvas() const;

private:
    glm::vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f}, sizeDelta_{100.0f};
};

} // namespace engine
