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
#include <unordered_map>

namespace engine {
namespace {

template <class T> void addOnce(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    if (std::none_of(list.begin(), list.end(), [&](const Ref<T>& r) { return r.get() == &item; }))
        list.emplace_back(&item);
}

template <class T> void removeFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

void walk(GameObject& go, const RectTransform::Resolved& parent, CanvasGroup::Effect effect, bool isRoot,
          std::vector<UIService::Entry>& out) {
    if (!go.isAlive() || !go.activeSelf()) return;
    if (!isRoot)
        if (auto* nested = go.getComponent<Canvas>(); nested && !nested->enabled()) return;
    const auto* rt = go.getComponent<RectTransform>();
    const RectTransform::Resolved here = rt ? rt->resolveIn(parent) : parent;
    CanvasGroup::accumulate(go, effect);
    for (auto* g : go.getComponents<Graphic>()) {
        if (!g->enabled()) continue;
        out.push_back({g, here.screenRect(), std::abs(here.scale.y), effect.alpha,
                       g->raycastTarget && effect.blocksRaycasts});
    }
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

std::vector<Ref<Canvas>> UIService::rootsInOrder() const {
    std::vector<Ref<Canvas>> roots;
    for (auto& c : canvases_)
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationIndex() < b->creationIndex();
    });
    return roots;
}

std::vector<UIService::Entry> UIService::collect() const {
    std::vector<Entry> out;
    RectTransform::Resolved screen;
    screen.rect = Rect{0.0f, 0.0f, float(Screen::width()), float(Screen::height())};
    for (auto& canvas : rootsInOrder())
        walk(canvas->gameObject(), screen, {}, true, out);
    return out;
}

Graphic* UIService::raycast(glm::vec2 p) const {
    const auto entries = collect();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->raycastable && it->screen.contains(p)) return it->graphic;
    return nullptr;
}

Button* UIService::buttonFor(const Graphic& graphic) {
    for (const Transform* t = &graphic.transform(); t; t = t->parent())
        for (auto* b : t->gameObject().getComponents<Button>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

bool UIService::isPressed(const Button& button) const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [&](const Press& p) { return p.over && p.button.get() == &button; });
}

void UIService::onInput() {
    const auto touches = Input::touches();
    std::erase_if(presses_, [&](const Press& p) {
        return !p.button || std::none_of(touches.begin(), touches.end(),
                                         [&](const Touch& t) { return t.fingerId == p.fingerId; });
    });
    if (touches.empty()) return;

    const auto entries = collect();
    auto buttonAt = [&](glm::vec2 point) -> Button* {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->raycastable && it->screen.contains(point)) return buttonFor(*it->graphic);
        return nullptr;
    };

    std::vector<Ref<Button>> clicked;
    for (const Touch& t : touches) {
        auto press = std::find_if(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.fingerId == t.fingerId; });
        switch (t.phase) {
        case TouchPhase::Began:
            if (press != presses_.end()) presses_.erase(press);
            if (Button* b = buttonAt(t.position); b && b->isInteractable())
                presses_.push_back({t.fingerId, b, true});
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (press != presses_.end() && press->over && buttonAt(t.position) != press->button.get())
                press->over = false;
            break;
        case TouchPhase::Ended:
            if (press != presses_.end()) {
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
    presses_.clear();
}

void UIService::produce() {
    std::unordered_map<const Graphic*, glm::vec4> tints;
    for (auto& b : buttons_)
        if (b && b->isActiveAndEnabled())
            if (Graphic* g = b->targetGraphic.get()) {
                // This service's own presses: in a test with two engines the current one may be the other.
                const glm::vec4 tint = !b->isInteractable() ? b->disabledColour
                                       : isPressed(*b)      ? b->pressedColour
                                                            : b->normalColour;
                tints[g] = tint;
            }
    for (const Entry& e : collect()) {
        glm::vec4 colour = e.graphic->colour;
        if (auto it = tints.find(e.graphic); it != tints.end()) colour *= it->second;
        colour.a *= e.alpha;
        if (colour.a <= 0.0f) continue; // nothing to see; it may still take touches
        e.graphic->draw(e.screen, colour, e.pixelScale);
    }
}

bool UI::isPointerOverUI(int fingerId) {
    const UIService* s = UIService::find();
    if (!s) return false;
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
