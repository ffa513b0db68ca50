/*
 * Carries a tap through to the code it is wired to. click() checks the button's state, then
 * invokeOnClick() resolves each binding's target, component class and operation by name at that
 * moment, so a binding may refer to things that appear after it was set up. A binding that cannot
 * be resolved is logged and the next one still runs; code-side listeners follow the bindings.
 * While enabled, the button is registered with UIService, which also answers whether it is
 * pressed.
 */
#include "engine/ui/Button.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/detail/UIService.h"

namespace engine {
namespace {

// An std::exception thrown by the operation ends here as a log line, so the bindings and listeners
// after it still run.
void callOn(Component& component, const OperationInfo& op, const ButtonBinding& b,
            const std::string& button) {
    try {
        op.call(component.classInfo()->fromObject(&component), b.argument);
    } catch (const std::exception& e) {
        Debug::logError("Button '" + button + "': " + b.operation + " on '" + component.objectName() +
                        "' failed: " + e.what());
    }
}

// Bindings are called on their components directly, as a wired click is: an inactive target or a
// disabled component still receives it.
void run(const ButtonBinding& b, const std::string& button) {
    GameObject* target = b.target.get();
    if (!target) {
        Debug::logWarning("Button '" + button + "': the target of " + b.operation + " is missing");
        return;
    }
    // With no component named, the receivers are gathered as Refs before the first call, because
    // an operation may add or remove components and disturb a loop over the live list. Each Ref is
    // read again just before its turn, and an empty one is skipped.
    if (b.component.empty()) {
        std::vector<Ref<Component>> receivers;
        for (auto& c : target->components())
            receivers.emplace_back(c.get());
        bool found = false;
        for (auto& ref : receivers) {
            Component* c = ref.get();
            const ClassInfo* cls = c ? c->classInfo() : nullptr;
            const OperationInfo* op = cls ? cls->findOperation(b.operation) : nullptr;
            if (!op) continue;
            found = true;
            callOn(*c, *op, b, button);
        }
        if (!found)
            Debug::logWarning("Button '" + button + "': no component on '" + target->name() +
                              "' has an operation " + b.operation);
        return;
    }
    // An unregistered class name and a component the target lacks both leave a null pointer and
    // end in the same warning.
    const ClassInfo* wanted = Registry::instance().find(b.component);
    Component* component = wanted ? target->getComponent(*wanted) : nullptr;
    if (!component) {
        Debug::logWarning("Button '" + button + "': '" + target->name() + "' has no " + b.component +
                          " for operation " + b.operation);
        return;
    }
    // The operation is looked up on the class of the component found, not on the class the binding
    // named.
    const OperationInfo* op = component->classInfo()->findOperation(b.operation);
    if (!op) {
        Debug::logWarning("Button '" + button + "': " + b.component + " has no operation " + b.operation);
        return;
    }
    callOn(*component, *op, b, button);
}

} // namespace

bool Button::isInteractable() const {
    return interactable && CanvasGroup::effectOn(gameObject()).interactable;
}

// Without a UIService no touch is tracked, so the answer is false.
bool Button::isPressed() const {
    const UIService* s = UIService::find();
    return s && s->isPressed(*this);
}

// Disabled is tested first: a button switched off while a finger holds it shows the disabled
// colour, not the pressed one.
glm::vec4 Button::currentTint() const {
    if (!isInteractable()) return disabledColour;
    if (isPressed()) return pressedColour;
    return normalColour;
}

// True means the bindings and listeners were run, even if the list was empty or a binding failed
// with a log line.
bool Button::click() {
    if (!isInteractable() || !visible()) return false;
    invokeOnClick();
    return true;
}

void Button::invokeOnClick() {
    // Copies: a binding may change this button's lists, or destroy it.
    const auto bindings = onClick;
    const auto listeners = listeners_;
    // Copied too, since run() needs the name for its messages after an earlier binding may have
    // destroyed the button.
    const std::string name = objectName();
    for (const auto& b : bindings)
        run(b, name);
    for (const auto& l : listeners)
        l();
}

// A graphic assigned beforehand is kept; an object without one leaves the reference empty.
void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
}

void Button::OnEnable() {
    UIService::get().addButton(*this);
}

void Button::OnDisable() {
    if (auto* s = UIService::find()) s->removeButton(*this);
}

} // namespace engine

using engine::Button;
using engine::ButtonBinding;

DT_REGISTER(ButtonBinding, void) {
    DT_FIELDS(c, target, component, operation);
}

// Code that goes through the registry gets click, not invokeOnClick, so a call by name still obeys
// the interactable and visible checks.
DT_REGISTER(Button, engine::Behaviour) {
    DT_FIELDS(c, interactable, targetGraphic, normalColour, pressedColour, disabledColour, onClick);
    c.property("visible", [](Button& b) { return b.visible(); });
    c.property("pressed", [](Button& b) { return b.isPressed(); });
    DT_OPS(c, click);
}
