#pragma once
// A widget that runs its bindings when tapped: pressed when a touch begins on it, clicked when that
// touch ends still over it. Its target graphic shows the state by a colour tint.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

#include <glm/vec4.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Graphic;

// One entry of a button's click list, resolved by name through the registry when the button is clicked.
struct ButtonBinding {
    Ref<GameObject> target;
    std::string
        component; // a registered class name; empty: every component of the target that has the operation
    std::string operation;
    Value argument; // none: the operation is called without one
};

class Button final : public Behaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic; // set from the object's own graphic when the button wakes, if empty
    glm::vec4 normalColour{1.0f};
    glm::vec4 pressedColour{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColour{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<ButtonBinding> onClick;

    // Code-side listeners, run after the bindings on every click.
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }

    bool visible() const { return isActiveAndEnabled(); }
    // Its own switch and every canvas group above it.
    bool isInteractable() const;
    // A touch that began on it is still held over it.
    bool isPressed() const;
    // The tint its target graphic is drawn with now.
    glm::vec4 currentTint() const;

    // What a tap does: runs the bindings once when interactable and visible; returns whether it ran.
    bool click();
    // Runs the bindings and listeners whatever the button's state.
    void invokeOnClick();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::function<void()>> listeners_;
};

} // namespace engine
