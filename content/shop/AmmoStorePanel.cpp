/*
 * Builds the ammunition panel from a table with one row per weapon and wires it to a new
 * AmmoStore. Each row gives a card its texts, its picture and the two store members it uses: the
 * label the store receives and the price shown. The store must be created first, because the cards
 * both read prices from it and hand labels to it.
 */
#include "content/shop/AmmoStorePanel.h"

#include "content/shop/ShopPhotoBooth.h"
#include "content/shop/ShopWidgets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/shop/AmmoStore.h"

#include <string>

namespace content {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;
using W = ShopWidgets;

// One row of the card table. The member pointers let a single loop serve every weapon: each card
// reaches its own label and price field in the store without a branch per weapon.
struct Card {
    int entry; // the shop's numbering, for the picture
    const char* name;
    // Passed to W::button along with the owner and "AmmoStore" as what the click calls, so it has
    // to match the store's operation name exactly.
    const char* buy;
    const char* pack;
    engine::Ref<engine::Text> game::AmmoStore::*text;
    int game::AmmoStore::*price;
};
const Card kCards[] = {
    {1, "PISTOL", "PistolAmmoBuyBT", "+10 ROUNDS", &game::AmmoStore::pistolAmmoText,
     &game::AmmoStore::PistolamoPrize},
    {2, "AK-47", "AK47AmmoBuyBT", "+25 ROUNDS", &game::AmmoStore::ak47AmmoText,
     &game::AmmoStore::Ak47AmoPrize},
    {3, "MACHINE GUN", "MachineGunAmmoBuyBT", "+50 ROUNDS", &game::AmmoStore::machineGunAmmoText,
     &game::AmmoStore::MachigunAmoPrize},
};

} // namespace

game::AmmoStore* AmmoStorePanel::build(GameObject& panel, GameObject& owner) {
    auto* store = owner.addComponent<game::AmmoStore>();
    engine::Image* purse =
        W::card(panel, "AmmoMoneyBox", {1.0f, 1.0f}, {-16, -20}, {170, 56}, {0.03f, 0.03f, 0.05f, 0.9f});
    store->TotalCoins =
        W::label(purse->gameObject(), "TotalCoins", "$0", 32, {0.5f, 0.5f}, {0, 0}, {160, 50});
    store->TotalCoins->colour = W::kGold;

    // The pictures are taken once, far below the streets, by booths that then switch themselves off.
    GameObject* photos = GameObject::create("AmmoStorePhotos");
    // The booths need the direction of the light in force now, to put their cameras on the lit
    // side.
    const glm::vec3 light =
        engine::Engine::current().ensureService<engine::RenderService>().lighting().lightDirection;
    const float width = 226.0f, gap = 14.0f;
    const float span = width * 3.0f + gap * 2.0f;
    int n = 0;
    for (const Card& c : kCards) {
        // Centres the row on the panel: the span is 3 * 226 + 2 * 14 = 706, so the cards sit at x
        // = -240, 0 and 240. The 3 in the span has to follow the number of rows in kCards.
        const float x = -span * 0.5f + width * 0.5f + (width + gap) * static_cast<float>(n);
        engine::Image* card = W::card(panel, std::string("AmmoCard ") + c.name, {0.5f, 0.0f}, {x, 112},
                                      {width, 262}, {0.15f, 0.17f, 0.23f, 0.97f});
        GameObject& o = card->gameObject();
        const vec2 top{0.5f, 1.0f};
        GameObject* picture = GameObject::create("Picture", &o.transform());
        auto* raw = picture->addComponent<engine::RawImage>();
        // The picture is decoration and should not take pointer hits.
        raw->raycastTarget = false;
        // The booths stand at x = -20, -12 and -4. That 8-unit spacing exceeds the 6-unit width of
        // a booth's wall, so neighbours stay out of each other's way.
        raw->texture =
            ShopPhotoBooth::photograph(photos->transform(), c.entry,
                                       {-20.0f + 8.0f * static_cast<float>(n), -400.0f, 0.0f}, true, light);
        W::place(*picture, top, {0, -8}, {width - 16.0f, 92});
        W::label(o, "Name", c.name, 24, top, {0, -104}, {width - 16.0f, 30})->colour = {1, 1, 1, 1};
        W::label(o, "StockCaption", "IN STOCK", 18, {0.0f, 1.0f}, {12, -136}, {100, 28},
                 TextAnchor::MiddleLeft)
            ->colour = {0.75f, 0.78f, 0.85f, 1.0f};
        // Hands this label to the store through the row's member pointer; "0" is only its starting
        // text.
        store->*c.text =
            W::label(o, "Stock", "0", 28, {1.0f, 1.0f}, {-12, -134}, {110, 32}, TextAnchor::MiddleRight);
        W::label(o, "Pack", c.pack, 18, {0.0f, 1.0f}, {12, -166}, {120, 28}, TextAnchor::MiddleLeft)
            ->colour = {0.45f, 0.9f, 0.5f, 1.0f};
        // The price is turned into text once, here, so a later change to the store's field does
        // not reach the card.
        W::label(o, "Price", "$" + std::to_string(store->*c.price), 22, {1.0f, 1.0f}, {-12, -166}, {100, 28},
                 TextAnchor::MiddleRight)
            ->colour = W::kGold;
        engine::Button* buy = W::button(o, std::string("BuyAmmo ") + c.name, "BUY", {0.5f, 0.0f}, {0, 10},
                                        {width - 30.0f, 62}, owner, "AmmoStore", c.buy);
        // Depends on W::button naming its caption child "Label"; the lookup is not checked for
        // null.
        buy->gameObject().transform().find("Label")->gameObject().getComponent<engine::Text>()->fontSize = 32;
        ++n;
    }
    return store;
}

} // namespace content
