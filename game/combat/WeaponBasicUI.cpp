/*
 * Draws the overlay and acts on it in one pass: OnGUI draws each button and tests it against the
 * current touches straight away. Update copies the manager's active slot into currentWeapon, which
 * decides the highlighted slot and the weapon that the fire and reload buttons act on. Held fire
 * buttons start a routine on every pass, and the weapon's own fire interval limits the shots.
 */
#include "game/combat/WeaponBasicUI.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

#include <string>

namespace game {
namespace {

// Both counts must be positive, the same condition ChangeWeapon sets; a missing weapon cannot
// fire.
bool canFire(const WeaponGeneric* w) {
    return w && w->ammo.currentHoldersNum > 0 && w->ammo.currentAmmoInHolder > 0;
}

// Pointers arrive bottom-up; the overlay's rectangles are measured from the top.
bool inside(const engine::GuiRect& r, glm::vec2 bottomUp) {
    const float x = bottomUp.x;
    // On a screen 720 pixels high, a touch at y = 700 becomes 20 and so falls within a button
    // spanning 0 to 30.
    const float y = static_cast<float>(engine::Screen::height()) - bottomUp.y;
    // The right and bottom edges are excluded, so a touch at x = 120 belongs to the second slot
    // button and not also to the first.
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

} // namespace

void WeaponBasicUI::Start() {
    weaponManager = gameObject().getComponent<WeaponManager>();
}

void WeaponBasicUI::Update() {
    if (WeaponManager* m = weaponManager.get()) currentWeapon = m->activeWeapon;
}

void WeaponBasicUI::draw(const engine::GuiRect& r, const std::string& text, bool highlighted) const {
    // GUI::color is shared by everything drawn, so the caller's tint is put back once the box is
    // done.
    const glm::vec4 tint = engine::GUI::color;
    engine::GUI::color = tint * (highlighted ? guiSkin.activeColour : guiSkin.buttonColour);
    engine::GUI::box(r);
    engine::GUI::color = tint;
    engine::GuiStyle style;
    style.fontSize = guiSkin.fontSize;
    style.horizontal = engine::TextAlign::Middle;
    style.vertical = engine::TextAlign::Middle;
    style.textColor = guiSkin.textColour;
    engine::GUI::label(r, text, style);
}

bool WeaponBasicUI::button(const engine::GuiRect& r, const std::string& text, bool highlighted) const {
    draw(r, text, highlighted);
    // Only the place of release counts: a press that began elsewhere and slid onto the button is
    // accepted.
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Ended && inside(r, t.position)) return true;
    return false;
}

bool WeaponBasicUI::repeatButton(const engine::GuiRect& r, const std::string& text) const {
    draw(r, text, false);
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled &&
            inside(r, t.position))
            return true;
    return false;
}

void WeaponBasicUI::OnGUI() {
    WeaponManager* manager = weaponManager.get();
    if (!manager) return;
    const auto& slots = manager->weapons;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const WeaponClass& slot = slots[i];
        // Position follows the slot's index, so a skipped slot leaves a gap: index 2 stays at x =
        // 240 even when index 1 is hidden.
        if (!canFire(slot.weaponScript.get()) && !canFire(slot.secondaryWeaponScript.get())) continue;
        const float x = 120.0f * static_cast<float>(i);
        const std::string text = std::to_string(i + 1) + ": " + slot.caption;
        const int index = static_cast<int>(i);
        // The active slot's result is ignored, as it is already chosen. For the others, button
        // runs before the enabled test, so a disabled slot is still drawn but does not react.
        if (index == currentWeapon) {
            button({x, 0.0f, 120.0f, 50.0f}, text, true);
        } else if (button({x, 0.0f, 120.0f, 30.0f}, text) && slot.enabled) {
            manager->ChangeWeapon(index);
        }
    }
    if (slots.empty()) {
        engine::Debug::log("There are no weapons attached to WeaponManager. Please check object: " +
                           gameObject().name());
        return;
    }
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // Null when the index is out of range. "Fire" and "reload" are still drawn then, because
    // repeatButton comes first in their conditions.
    const WeaponClass* active = currentWeapon >= 0 && currentWeapon < static_cast<int>(slots.size())
                                    ? &slots[static_cast<std::size_t>(currentWeapon)]
                                    : nullptr;
    // The routines belong to the manager, as its own shots do, so a weapon put away still ends its frame.
    if (repeatButton({w - 150.0f, h - 150.0f, 100.0f, 50.0f}, "Fire") && active && active->weaponScript)
        manager->startRoutine("Fire", active->weaponScript->Fire());
    if (active && active->secondaryWeaponScript)
        if (repeatButton({w - 100.0f, h - 100.0f, 100.0f, 50.0f}, "2 Fire") && active->secondaryWeaponScript)
            manager->startRoutine("Fire", active->secondaryWeaponScript->Fire());
    // Holding the button calls this on every pass; ForcedReload ignores the repeats while a reload
    // is pending or the magazine is full.
    if (repeatButton({w - 55.0f, h - 105.0f, 55.0f, 50.0f}, "reload") && active && active->weaponScript)
        active->weaponScript->ForcedReload();
}

} // namespace game

using game::WeaponBasicUI;
using game::WeaponBasicUISkin;
DT_REGISTER(WeaponBasicUISkin, void) {
    DT_FIELDS(c, fontSize, buttonColour, activeColour, textColour);
}
DT_REGISTER(WeaponBasicUI, engine::Behaviour) {
    DT_FIELDS(c, guiSkin, weaponManager, currentWeapon);
}
