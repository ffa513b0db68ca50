/*
 * Applies each sale directly to integers in the saved store, so a purchase is finished when the
 * call returns. Both kinds of sale pass the same price check before writing anything.
 */
#include "game/shop/ShopTill.h"

#include "engine/core/Debug.h"
#include "engine/core/Saturating.h"
#include "engine/store/Prefs.h"
#include "game/frontend/BGSound.h"

#include <cstdio>
#include <string>

namespace game {

using engine::Prefs;

bool ShopTill::affords(int price) {
    if (price < 0) {
        engine::Debug::logWarning("A shop price below 0 (" + std::to_string(price) + ") sells nothing.");
        return false;
    }
    return Prefs::getInt("Total_Money") >= price;
}

bool ShopTill::buyWeapon(std::string_view purchaseKey, int price) {
    if (Prefs::getInt(purchaseKey) != 0) return false;
    // The click comes before the money check, so a weapon that costs too much still sounds.
    playClickSound();
    if (!affords(price)) return false;
    Prefs::setInt("Total_Money", Prefs::getInt("Total_Money") - price);
    Prefs::setInt(purchaseKey, 1);
    return true;
}

bool ShopTill::buyAmmo(std::string_view ammoKey, int price, int pack) {
    if (!affords(price)) return false;
    playClickSound();
    Prefs::setInt("Total_Money", Prefs::getInt("Total_Money") - price);
    // Saturating addition stops a huge count at the integer limit instead of wrapping negative.
    Prefs::setInt(ammoKey, engine::saturatingAdd(Prefs::getInt(ammoKey), pack));
    return true;
}

void ShopTill::show(const engine::Ref<engine::Text>& text, const char* prefix, int value) {
    engine::Text* t = text.get();
    if (!t) return;
    char buf[32];
    // Output longer than 31 characters, prefix included, is cut to fit.
    std::snprintf(buf, sizeof buf, "%s%d", prefix, value);
    if (t->text != buf) t->text.assign(buf);
}

} // namespace game
