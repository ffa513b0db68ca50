/*
 * Keeps the registered canvases and buttons, and flattens the object trees of the active root
 * canvases into a list of entries in draw order. Drawing reads such a list forwards and hit tests
 * read it backwards, so what is painted last is touched first. onInput() turns touches into
 * presses and clicks, and produce() tints each button's target graphic by that press state before
 * drawing. The UI functions at the end go through find(), so a query never creates the service.
 */
#include "engine/ui/detail/UIService.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

template <class T> void addOnce(std::vector<Ref<T>>& list, T& item) {
    // Refs whose object is gone are swept out on each registration, and adding the same item twice
    // leaves one entry.
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    if (std::none_of(list.begin(), list.end(), [&](const Ref<T>& r) { return r.get() == &item; }))
        list.emplace_back(&item);
}

template <class T> void removeFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

// Depth first, parent before children, so children are drawn over their parent. The effect is
// passed by value: what a group adds reaches its own subtree but not its siblings.
void walk(GameObject& go, const RectTransform::Resolved& parent, CanvasGroup::Effect effect, bool isRoot,
          std::vector<UIService::Entry>& out) {
    if (!go.isAlive() || !go.activeSelf()) return;
    // rootsInOrder() has already tested the root's canvas. A disabled nested canvas hides its
    // whole subtree.
    if (!isRoot)
        if (auto* nested = go.getComponent<Canvas>(); nested && !nested->enabled()) return;
    const auto* rt = go.getComponent<RectTransform>();
    // An object without a RectTransform hands its parent's rectangle on to its children unchanged.
    const RectTransform::Resolved here = rt ? rt->resolveIn(parent) : parent;
    CanvasGroup::accumulate(go, effect);
    go.forEachComponent<Graphic>([&](Graphic& g) {
        // This leaves only the lambda: a disabled graphic is left out, but its children are still
        // walked.
        if (!g.enabled()) return;
        out.push_back({&g, here.screenRect(), std::abs(here.scale.y), effect.alpha,
                       g.raycastTarget && effect.blocksRaycasts});
    });
    for (auto* child : go.transform().children())
        walk(child->gameObject(), here, effect, false, out);
}

} // namespace

UIService& UIService::get() {
    Engine& engine = Engine::current();
    if (auto* s = engine.service<UIService>()) return *s;
    InputFeed::attach();
    return engine.ensureService<UIService>();
}

UIService* UIService::find() {
    return Engine::hasCurrent() ? Engine::current().service<UIService>() : nullptr;
}

// The callback holds a bare this, so it must not outlive the service; the handle is kept as a
// member for that long.
UIService::UIService() : producer_(Draw2D::addProducer([this] { produce(); })) {}

UIService::~UIService() = default;

void UIService::addCanvas(Canvas& canvas) {
    addOnce(canvases_, canvas);
}
void UIService::removeCanvas(Canvas& canvas) {
    removeFrom(canvases_, canvas);
}
void UIService::addButton(Button& button) {
    addOnce(buttons_, button);
}
void UIService::removeButton(Button& button) {
    removeFrom(buttons_, button);
}

void UIService::rootsInOrder(std::vector<Canvas*>& out) const {
    out.clear();
    for (auto& c : canvases_)
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c.get());
    // Creation indices differ, so this order is total and a plain sort gives what a stable one would.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // A higher sortingOrder comes later, so it is drawn on top and hit first.
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationIndex() < b->creationIndex();
    });
}

std::vector<UIService::Entry> UIService::collect() const {
    std::vector<Entry> out;
    collectInto(out);
    return out;
}

void UIService::collectInto(std::vector<Entry>& out) const {
    out.clear();
    RectTransform::Resolved screen;
    screen.rect = Rect{0.0f, 0.0f, float(Screen::width()), float(Screen::height())};
    rootsInOrder(roots_);
    for (Canvas* canvas : roots_)
        walk(canvas->gameObject(), screen, {}, true, out);
}

Graphic* UIService::raycast(glm::vec2 p) const {
    collectInto(raycastEntries_);
    const auto& entries = raycastEntries_;
    // Graphics that are not raycastable are passed over, so they do not shield what lies beneath
    // them.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->raycastable && it->screen.contains(p)) return it->graphic;
    return nullptr;
}

// Climbing the ancestors lets a touch on a label reach the button that holds it. A disabled button
// is skipped and the climb goes on; whether the button is interactable is left to onInput().
Button* UIService::buttonFor(const Graphic& graphic) {
    for (const Transform* t = &graphic.transform(); t; t = t->parent()) {
        Button* found = nullptr;
        t->gameObject().forEachComponent<Button>([&](Button& b) {
            if (!found && b.isActiveAndEnabled()) found = &b;
        });
        if (found) return found;
    }
    return nullptr;
}

bool UIService::isPressed(const Button& button) const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [&](const Press& p) { return p.over && p.button.get() == &button; });
}

void UIService::onInput() {
    const auto touches = Input::touches();
    // Comes before the early return, so that presses also end in a frame without touches.
    std::erase_if(presses_, [&](const Press& p) {
        return !p.button || std::none_of(touches.begin(), touches.end(),
                                         [&](const Touch& t) { return t.fingerId == p.fingerId; });
    });
    if (touches.empty()) return;

    collectInto(inputEntries_);
    const auto& entries = inputEntries_;
    auto buttonAt = [&](glm::vec2 point) -> Button* {
        // The first raycastable hit decides, even when no button is found for it, so a panel lying
        // over a button blocks it.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->raycastable && it->screen.contains(point)) return buttonFor(*it->graphic);
        return nullptr;
    };

    // Refs, not raw pointers: one click may destroy another button clicked in the same frame, and
    // the null test below then skips it.
    std::vector<Ref<Button>>& clicked = clicked_;
    clicked.clear();
    for (const Touch& t : touches) {
        // Looked up anew for each touch, since erasing or adding a press invalidates iterators
        // into the list.
        auto press = std::find_if(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.fingerId == t.fingerId; });
        switch (t.phase) {
        case TouchPhase::Began:
            // A finger id that begins again replaces its old press, which keeps one press per
            // finger.
            if (press != presses_.end()) presses_.erase(press);
            if (Button* b = buttonAt(t.position); b && b->isInteractable())
                presses_.push_back({t.fingerId, b, true});
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Nothing sets this flag back to true, so sliding back onto the button does not revive
            // the press.
            if (press != presses_.end() && press->over && buttonAt(t.position) != press->button.get())
                press->over = false;
            break;
        case TouchPhase::Ended:
            if (press != presses_.end()) {
                // The position is tested again because the finger may have moved off in the very
                // frame it lifted.
                if (press->over && buttonAt(t.position) == press->button.get())
                    clicked.push_back(press->button);
                presses_.erase(press);
            }
            break;
        case TouchPhase::Canceled:
            if (press != presses_.end()) presses_.erase(press);
            break;
        }
    }
    // After the walk over the touches: a click may change the interface it was found in.
    for (auto& b : clicked)
        if (b) b->click();
}

void UIService::onSceneUnloading() {
    // A finger held across the change then has no press, so lifting it clicks nothing in the next
    // scene.
    presses_.clear();
}

void UIService::produce() {
    tints_.clear();
    for (auto& b : buttons_)
        if (b && b->isActiveAndEnabled())
            if (Graphic* g = b->targetGraphic.get()) {
                // This service's own presses: in a test with two engines the current one may be the other.
                const glm::vec4 tint = !b->isInteractable() ? b->disabledColour
                                       : isPressed(*b)      ? b->pressedColour
                                                            : b->normalColour;
                tints_.emplace_back(g, tint);
            }
    // By graphic, buttons in their order within one graphic, so the last button's tint is found.
    for (std::size_t i = 1; i < tints_.size(); ++i)
        for (std::size_t j = i; j > 0 && std::less<const Graphic*>()(tints_[j].first, tints_[j - 1].first);
             --j)
            std::swap(tints_[j], tints_[j - 1]);
    const auto tintOf = [&](const Graphic* g) -> const glm::vec4* {
        // upper_bound gives the first entry past those of this graphic, so the one before it is
        // the last button's. With tints for A, B, B, a search for B returns the end and steps back
        // to the second B.
        auto it = std::upper_bound(tints_.begin(), tints_.end(), g, [](const Graphic* key, const auto& t) {
            return std::less<const Graphic*>()(key, t.first);
        });
        return it != tints_.begin() && (it - 1)->first == g ? &(it - 1)->second : nullptr;
    };
    collectInto(drawEntries_);
    for (const Entry& e : drawEntries_) {
        glm::vec4 colour = e.graphic->colour;
        // Factors multiply: a graphic of alpha 1 with a tint of alpha 0.5 in a group of alpha 0.5
        // is drawn at 0.25.
        if (const glm::vec4* tint = tintOf(e.graphic)) colour *= *tint;
        colour.a *= e.alpha;
        if (colour.a <= 0.0f) continue; // nothing to see; it may still take touches
        e.graphic->draw(e.screen, colour, e.pixelScale);
    }
}

bool UI::isPointerOverUI(int fingerId) {
    const UIService* s = UIService::find();
    if (!s) return false;
    // Any negative id means the mouse, and any raycastable graphic counts here, not just buttons.
    if (fingerId < 0) return s->raycast(Input::mousePosition()) != nullptr;
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return s->raycast(t.position) != nullptr;
    return false;
}

Graphic* UI::raycast(glm::vec2 screenPoint) {
    const UIService* s = UIService::find();
    return s ? s->raycast(screenPoint) : nullptr;
}

} // namespace engine
