/*
 * Keeps one shop entry's tag and buy button in step with the saved purchase and the current
 * selection. LateUpdate works everything out afresh each frame from Prefs, the store and the
 * marker, so a purchase or a new selection shows without any notification.
 */
#include "content/shop/ShopOffer.h"

#include "content/shop/ShopWidgets.h"
#include "engine/core/Registry.h"
#include "engine/store/Prefs.h"
#include "game/shop/ShopTill.h"

namespace content {

bool ShopOffer::owned() const {
    // The empty key is tested first, so such an entry never consults Prefs; otherwise any nonzero
    // value counts as bought.
    return purchaseKey.empty() || engine::Prefs::getInt(purchaseKey) != 0;
}

int ShopOffer::price() const {
    const game::WeaponStore* s = store.get();
    if (!s) return 0;
    switch (entry) {
    case 1:
        return s->PistolPrize;
    case 2:
        return s->Ak47Prize;
    case 3:
        return s->MachinegunPrize;
    case 4:
        return s->RocketlauncharPrize;
    default:
        return 0;
    }
}

void ShopOffer::LateUpdate() {
    const bool have = owned();
    if (tag) {
        if (have) {
            // Text is assigned only when it differs, which avoids rewriting the same string every
            // frame.
            if (tag->text != "OWNED") tag->text = "OWNED";
        } else {
            game::ShopTill::show(tag, "$", price());
        }
        tag->colour = have ? glm::vec4{0.45f, 0.9f, 0.5f, 1.0f} : ShopWidgets::kGold;
    }
    // The marker's enabled state is the selection; with no marker the button stays hidden.
    const bool picked = marker && marker->enabled();
    if (engine::GameObject* b = buyButton.get(); b && b->activeSelf() != picked) b->setActive(picked);
    if (buyCaption) {
        const char* text = have ? "OWNED" : "BUY";
        if (buyCaption->text != text) buyCaption->text = text;
    }
    if (buyFace) buyFace->colour = have ? glm::vec4{0.35f, 0.37f, 0.42f, 1.0f} : ShopWidgets::kButton;
}

} // namespace content

using content::ShopOffer;
DT_REGISTER(ShopOffer, engine::Behaviour) {
    DT_FIELDS(c, store, entry, purchaseKey, marker, tag, buyButton, buyCaption, buyFace);
    c.property("owned", [](const ShopOffer& o) { return o.owned(); });
    c.property("price", [](const ShopOffer& o) { return o.price(); });
}
