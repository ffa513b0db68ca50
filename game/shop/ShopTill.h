#pragma once
// The sale rules both shops share, straight on the saved progress store: money is checked before it is
// taken, so it never goes below 0, and a purchase flag only ever goes from 0 to 1.
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <string_view>

namespace game {

class ShopTill {
public:
    // Already owned: nothing at all. Otherwise the click, then the weapon if the money covers `price`.
    // Returns whether it was sold.
    static bool buyWeapon(std::string_view purchaseKey, int price);
    // Too little money: nothing at all. Otherwise the click, the price off the money and `pack` bullets
    // onto `ammoKey`. Returns whether it was sold.
    static bool buyAmmo(std::string_view ammoKey, int price, int pack);
    // Whether the saved money covers `price`. A negative price (a mistyped scene value) covers nothing:
    // selling at it would pay the player.
    static bool affords(int price);

    // `text` = `prefix` and `value` in decimal, written only when it changes: the shops redraw their
    // figures every frame, and an unchanged label must cost nothing.
    static void show(const engine::Ref<engine::Text>& text, const char* prefix, int value);
};

} // namespace game
