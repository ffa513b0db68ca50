#pragma once
// A diagnostic overlay for trying weapons without the game's controls: a button per loaded slot of the
// weapon manager on the same object, and held "Fire", "2 Fire" and "reload" buttons.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/GUI.h"

#include <glm/vec4.hpp>

#include "game/combat/WeaponManager.h"

namespace game {

// How the overlay's buttons look.
struct WeaponBasicUISkin {
    int fontSize = 14;
    glm::vec4 buttonColour{0.15f, 0.15f, 0.15f, 0.75f};
    glm::vec4 activeColour{0.35f, 0.3f, 0.1f, 0.85f};
    glm::vec4 textColour{1.0f};
};

class WeaponBasicUI : public engine::Behaviour {
public:
    WeaponBasicUISkin guiSkin;
    engine::Ref<WeaponManager> weaponManager;
    int currentWeapon = 0;

    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    // Immediate buttons over this frame's pointers: `button` is true in the frame a press inside the
    // rectangle is released, `repeatButton` in every frame a press is held inside it.
    bool button(const engine::GuiRect& r, const std::string& text, bool highlighted = false) const;
    bool repeatButton(const engine::GuiRect& r, const std::string& text) const;
    void draw(const engine::GuiRect& r, const std::string& text, bool highlighted) const;
};

} // namespace game
