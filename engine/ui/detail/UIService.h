#pragma once
// The engine service behind the user interface: it knows the live canvases and buttons, draws every
// canvas into the flat draw list, and turns touches into presses and clicks at step 1 of the frame.
// Used by the ui sources only; game code reaches it through UI.
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace engine {

class Button;
class Canvas;
class Graphic;

class UIService final : public EngineService {
public:
    // The current engine's service, added on first use after the input service, so that its step-1
    // hook sees this frame's touches.
    static UIService& get();
    static UIService* find();

    UIService();
    ~UIService() override;

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    void addButton(Button& button);
    void removeButton(Button& button);

    // One drawn widget, in draw order.
    struct Entry {
        Graphic* graphic;
        Rect screen;
        float pixelScale;
        float alpha;      // product of the canvas groups above
        bool raycastable; // a touch target not under a group that lets touches through
    };
    std::vector<Entry> collect() const;
    // The same into a list the caller keeps, so a frame allocates nothing.
    void collectInto(std::vector<Entry>& out) const;

    Graphic* raycast(glm::vec2 screenPoint) const;
    // The button a touch on this graphic reaches: the nearest live one on it or its ancestors.
    static Button* buttonFor(const Graphic& graphic);
    bool isPressed(const Button& button) const;

    void onInput() override;
    void onSceneUnloading() override;

private:
    struct Press {
        int fingerId;
        Ref<Button> button;
        bool over; // still over its button; once off, the press is lost
    };
    void rootsInOrder(std::vector<Canvas*>& out) const;
    void produce();

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Button>> buttons_;
    std::vector<Press> presses_;
    std::shared_ptr<void> producer_;
    // Lists kept from frame to frame: the walks below reuse them instead of allocating.
    mutable std::vector<Canvas*> roots_;
    mutable std::vector<Entry> raycastEntries_;
    std::vector<Entry> inputEntries_;
    std::vector<Entry> drawEntries_;
    std::vector<std::pair<const Graphic*, glm::vec4>> tints_; // by graphic; the last button's wins
    std::vector<Ref<Button>> clicked_;
};

} // namespace engine
