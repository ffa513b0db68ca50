#pragma once
// Settings shared by everything below an object in the user interface: an alpha that multiplies the
// alpha of every widget in the subtree (panels fade through it), and switches for taking touches.
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;         // clamped to 0..1 where it is applied
    bool interactable = true;   // false: buttons below do not react
    bool blocksRaycasts = true; // false: touches pass through the widgets below to what lies under them

    // The combined effect of the enabled groups on an object and its ancestors.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect effectOn(const GameObject& object);
    // Adds the enabled groups of this one object to an effect (used while walking a tree downwards).
    static void accumulate(const GameObject& object, Effect& effect);
};

} // namespace engine
