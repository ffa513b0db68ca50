// "WeaponStore": the weapon shop. The weapon picked in the list turns on a lit stand in a small studio;
// the list, the price and the buy button sit at the thumbs' edges of a landscape phone, inside the
// screen's safe area; the ammunition page puts a card per firearm along the bottom.
#include "content/playarea/WeaponIcon.h"
#include "content/shop/ShopLighting.h"
#include "content/shop/ShopLooks.h"
#include "content/shop/ShopOffer.h"
#include "content/shop/ShopPhotoBooth.h"
#include "content/shop/ShopStand.h"
#include "content/shop/ShopWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shop/WeaponStore.h"

#include <string>

namespace content {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using W = ShopWidgets;

// The component name every button of this scene puts in its click, next to the operation's name.
constexpr const char* kStore = "WeaponStore";

// One row per weapon, and the row's index is its identity: it picks the model, goes into
// ShopOffer::entry, is what AmmoCard::entry refers to, and sets the position in the store's and
// the stand's lists. Moving a row therefore means changing the other tables with it.
struct Entry {
    const char* name;
    const char* select; // the list's operation
    const char* buy;    // the buy button's operation; none for the knife
    const char* key;    // the purchase flag
    float length;       // the model's longest side on the stand, metres
};
// The array's size comes from ShopLooks. Too many rows fail to compile, but too few compile and
// leave null names, which the string joins below can't take.
const Entry kEntries[ShopLooks::kEntries] = {
    {"KNIFE", "KnifeBT", nullptr, "", 0.8f},
    {"PISTOL", "PistolBT", "PistolBuyBT", "PISTOL_PURCHASE", 0.9f},
    {"AK-47", "AK_47BT", "AK47BuyBT", "AK_47_PURCHASE", 1.5f},
    {"MACHINE GUN", "MachineGunBT", "MachineGunBuyBT", "SINGLE_MACHINEGUN_PURCHASE", 1.5f},
    {"ROCKET LAUNCHER", "RPGBT", "RPGBuyBT", "RPG_PURCHASE", 1.6f},
};

// One ammunition card: entry is an index into kEntries, and the knife, row 0, has none.
struct AmmoCard {
    int entry;
    const char* buy;
    const char* pack;
    // A pointer to member: it says which of the store's text fields receives this card's stock
    // label.
    engine::Ref<engine::Text> game::WeaponStore::*text;
};
const AmmoCard kAmmoCards[] = {
    {1, "PistolAmmoBuyBT", "+5 ROUNDS", &game::WeaponStore::pistolAmmoText},
    {2, "AK47AmmoBuyBT", "+25 ROUNDS", &game::WeaponStore::ak47AmmoText},
    {3, "MachineGunAmmoBuyBT", "+50 ROUNDS", &game::WeaponStore::machineGunAmmoText},
    {4, "RPGAmmoBuyBT", "+2 ROCKETS", &game::WeaponStore::RPGAmmoText},
};

// Maps a kEntries index to the store's price field. The default serves index 4, the rocket
// launcher, and would also answer for an index added without a case of its own.
int ammoPrice(const game::WeaponStore& s, int entry) {
    switch (entry) {
    case 1:
        return s.PistolamoPrize;
    case 2:
        return s.Ak47AmoPrize;
    case 3:
        return s.MachigunAmoPrize;
    default:
        return s.RpgAmoPrize;
    }
}

// The part of the canvas the safe area leaves, as it is when the shop opens.
GameObject* safeRoot(GameObject& canvasObject, engine::Canvas& canvas) {
    GameObject* safe = GameObject::create("SafeArea", &canvasObject.transform());
    auto* r = safe->addComponent<engine::RectTransform>();
    // Stretched first, because the offsets below are measured inwards from the parent's corners.
    r->stretchToParent();
    const engine::Rect area = engine::Screen::safeArea();
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    // The safe area comes in screen pixels and the offsets are in canvas units, hence the
    // division; a factor of zero or less counts as 1.
    const float s = canvas.scaleFactor() > 0.0f ? canvas.scaleFactor() : 1.0f;
    r->setOffsetMin({area.xMin() / s, area.yMin() / s});
    // The upper corner moves inwards by a negative offset. On a screen 2400 wide with a safe area
    // from 100 to 2300 and a factor of 2, the left offset is 50 and the right one -(2400 - 2300) /
    // 2 = -50.
    r->setOffsetMax({-(w - area.xMax()) / s, -(h - area.yMax()) / s});
    return safe;
}

// Sets up what the camera sees: backdrop, stand, one model per entry, the ammunition can and the
// camera. All the models share one spot on the stand, so just the knife starts active.
void studio(GameObject& root, ShopStand& stand) {
    ShopLooks::backdrop(root.transform(), vec3(0.0f));
    engine::Transform& deck = ShopLooks::stand(root.transform(), vec3(0.0f));
    for (int i = 0; i < ShopLooks::kEntries; ++i) {
        GameObject* model = ShopLooks::weaponModel(i, deck, kEntries[i].length);
        model->transform().setLocalPosition({0.0f, 0.42f, 0.0f});
        model->transform().setLocalEulerAngles({0.0f, 0.0f, 6.0f});
        model->setActive(i == 0);
        // Added in entry order, the order in which weaponsPage fills weaponImage, so models[i] and
        // pictures[i] are the same weapon.
        stand.models.emplace_back(model);
    }
    GameObject* ammo = ShopLooks::ammoModel(deck, 0.6f);
    ammo->transform().setLocalPosition({0.0f, 0.42f, 0.0f}); // on the cradle, clear of the cards
    ammo->setActive(false);
    stand.ammoModel = ammo;

    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag("MainCamera");
    auto* camera = eye->addComponent<engine::Camera>();
    camera->fieldOfView = 38.0f;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 60.0f;
    camera->clearColour = {0.06f, 0.07f, 0.1f, 1.0f};
    // The stand sits right of the middle, clear of the list down the left edge.
    // (Looking down -z, +x is on the camera's left.)
    eye->transform().setPosition({0.8f, 2.1f, 6.2f});
    // Eye and target share x = 0.8, so the view runs straight along the depth axis, tilted down by
    // 1.05 over 6.2, a little under 10 degrees.
    eye->transform().lookAt({0.8f, 1.05f, 0.0f});
}

void topBar(GameObject& safe, GameObject& shop, game::WeaponStore& store) {
    const vec2 topLeft{0.0f, 1.0f}, topRight{1.0f, 1.0f}, top{0.5f, 1.0f};
    W::button(safe, "BackButton", "BACK", topLeft, {20, -16}, {170, 84}, shop, kStore, "BackBT");
    W::button(safe, "NextButton", "NEXT", topRight, {-20, -16}, {170, 84}, shop, kStore, "NextBT",
              {0.35f, 0.8f, 0.35f, 1.0f});
    engine::Text* title = W::label(safe, "Title", "WEAPON STORE", 48, top, {-40, -22}, {520, 70});
    title->colour = {1.0f, 1.0f, 1.0f, 1.0f};
    // NEXT starts 20 from the edge and is 170 wide, so it ends at 190; the purse at 210 leaves a
    // gap of 20.
    engine::Image* purse = W::card(safe, "MoneyBox", topRight, {-210, -20}, {240, 76});
    store.TotalCoins = W::label(purse->gameObject(), "TotalCoins", "$0", 40, {0.5f, 0.5f}, {0, 0}, {220, 60});
    store.TotalCoins->colour = W::kGold;
    // The tabs' x positions, 20 here and 240 for AMMO, are repeated in the page() calls of
    // buildWeaponStore, which put the underlines beneath them.
    W::button(safe, "WeaponTab", "WEAPONS", topLeft, {20, -118}, {210, 70}, shop, kStore, "WeaponBT",
              {0.85f, 0.87f, 0.92f, 1.0f});
    W::button(safe, "AmmoTab", "AMMO", topLeft, {240, -118}, {210, 70}, shop, kStore, "AmmoBT",
              {0.85f, 0.87f, 0.92f, 1.0f});
}

// An empty page over the whole safe area. Its underline is a child, so it shows and hides with the
// page. The tabs end at -118 - 70 = -188, and the mark sits 4 below that.
GameObject* page(GameObject& safe, const char* name, float tabX) {
    GameObject* p = GameObject::create(name, &safe.transform());
    p->addComponent<engine::RectTransform>()->stretchToParent();
    // The open tab's underline.
    W::card(*p, "TabMark", {0.0f, 1.0f}, {tabX, -192}, {210, 8}, W::kGold);
    return p;
}

// Fills the weapons page and the store's lists in one pass over kEntries: each turn adds a marker,
// a list row, a name plate and an offer, so the same index means the same weapon in all of them.
void weaponsPage(GameObject& weapons, GameObject& shop, game::WeaponStore& store) {
    const vec2 topLeft{0.0f, 1.0f}, top{0.5f, 1.0f}, bottomRight{1.0f, 0.0f};
    // The price and the buy button, under the right thumb.
    engine::Image* till = W::card(weapons, "PriceCard", bottomRight, {-20, 20}, {340, 210});
    GameObject& t = till->gameObject();
    W::label(t, "PriceCaption", "PRICE", 24, top, {0, -12}, {300, 30})->colour = {0.75f, 0.78f, 0.85f, 1.0f};
    W::label(t, "PriceCoin", "$", 54, top, {-110, -44}, {50, 70})->colour = W::kGold;
    store.GunPriceText = W::label(t, "GunPriceText", "0", 54, top, {20, -44}, {220, 70});
    store.GunPriceText->colour = W::kGold;

    for (int i = 0; i < ShopLooks::kEntries; ++i) {
        const Entry& e = kEntries[i];
        // Rows are 84 high at a step of 92, leaving 8 between them: the first at -212, the fifth
        // at -580.
        const float y = -212.0f - 92.0f * static_cast<float>(i);
        // Reaches 6 beyond the row on every side (352 = 340 + 12, 96 = 84 + 12) and is made before
        // it, so it shows as a gold border.
        engine::Image* marker =
            W::card(weapons, std::string("Marker ") + e.name, topLeft, {14, y + 6}, {352, 96}, W::kGold);
        store.BlackImage.emplace_back(marker);
        engine::Button* row = W::button(weapons, std::string("Entry ") + e.name, "", topLeft, {20, y},
                                        {340, 84}, shop, kStore, e.select, {0.15f, 0.17f, 0.23f, 0.97f});
        GameObject& r = row->gameObject();
        engine::Text* name = r.transform().find("Label")->gameObject().getComponent<engine::Text>();
        name->text = e.name;
        name->fontSize = 28;
        name->alignment = TextAnchor::MiddleLeft;
        name->colour = {1.0f, 1.0f, 1.0f, 1.0f};
        // button() centred the caption over the whole face; this moves it to the left edge and
        // leaves the right end to the tag.
        W::place(name->gameObject(), {0.0f, 0.5f}, {18, 0}, {220, 60});
        engine::Text* tag =
            W::label(r, "Tag", "", 22, {1.0f, 0.5f}, {-14, 0}, {110, 40}, TextAnchor::MiddleRight);

        // The name plate above the stand: the shop's picture of the entry.
        engine::Image* plate = W::card(weapons, std::string("Plate ") + e.name, top, {130, -112}, {460, 62},
                                       {0.10f, 0.11f, 0.16f, 0.9f});
        engine::Text* plateName =
            W::label(plate->gameObject(), "Name", e.name, 36, {0.5f, 0.5f}, {0, 0}, {440, 56});
        plateName->colour = W::kGold;
        plateName->gameObject().addComponent<WeaponIcon>()->icon = plate;
        store.weaponImage.emplace_back(plate);

        // Every offer fills the same price card, so their buttons lie on one another, and which
        // one shows is a matter of switching them.
        GameObject* offer = GameObject::create(std::string("Offer ") + e.name, &t.transform());
        offer->addComponent<engine::RectTransform>()->stretchToParent();
        auto* o = offer->addComponent<ShopOffer>();
        o->store = &store;
        o->entry = i;
        o->purchaseKey = e.key;
        o->marker = marker;
        o->tag = tag;
        // The knife has no buy operation. Its text stands in as buyButton, while buyCaption and
        // buyFace stay unset, so code using those two must allow for that.
        if (e.buy) {
            engine::Button* buy = W::button(*offer, std::string("Buy ") + e.name, "BUY", {0.5f, 0.0f},
                                            {0, 16}, {300, 86}, shop, kStore, e.buy);
            o->buyButton = &buy->gameObject();
            o->buyCaption =
                buy->gameObject().transform().find("Label")->gameObject().getComponent<engine::Text>();
            o->buyCaption->fontSize = 40;
            o->buyFace = buy->gameObject().getComponent<engine::Image>();
        } else {
            engine::Text* free =
                W::label(*offer, "Always", "ALWAYS YOURS", 30, {0.5f, 0.0f}, {0, 40}, {300, 50});
            free->colour = {0.45f, 0.9f, 0.5f, 1.0f};
            o->buyButton = &free->gameObject();
        }
    }
}

void ammoPage(GameObject& ammo, GameObject& shop, game::WeaponStore& store, GameObject& studioRoot) {
    const float width = 286.0f, gap = 14.0f;
    // Four cards and three gaps: 4 * 286 + 3 * 14 = 1186. The centres come out at -450, -150, 150
    // and 450. The 4 and 3 are written out, so a fifth card needs them changed to keep the row
    // centred.
    const float span = width * 4.0f + gap * 3.0f;
    int n = 0;
    for (const AmmoCard& a : kAmmoCards) {
        const Entry& e = kEntries[a.entry];
        const float x = -span * 0.5f + width * 0.5f + (width + gap) * static_cast<float>(n);
        engine::Image* card =
            W::card(ammo, std::string("AmmoCard ") + e.name, {0.5f, 0.0f}, {x, 18}, {width, 350});
        GameObject& c = card->gameObject();
        const vec2 top{0.5f, 1.0f}, topLeft{0.0f, 1.0f}, topRight{1.0f, 1.0f};
        GameObject* photo = GameObject::create("Picture", &c.transform());
        auto* raw = photo->addComponent<engine::RawImage>();
        raw->raycastTarget = false;
        // Each picture gets a spot of its own, 40 below the stand and 6 apart (x = -30, -24, -18,
        // -12), which keeps the subjects away from the stand and from one another.
        raw->texture = ShopPhotoBooth::photograph(studioRoot.transform(), a.entry,
                                                  {-30.0f + 6.0f * static_cast<float>(n), -40.0f, 0.0f},
                                                  false, ShopLighting::direction());
        W::place(*photo, top, {0, -10}, {width - 20.0f, 124});
        W::label(c, "Name", e.name, 28, top, {0, -136}, {width - 20.0f, 36})->colour = {1.0f, 1.0f, 1.0f,
                                                                                        1.0f};
        W::label(c, "StockCaption", "IN STOCK", 20, topLeft, {16, -176}, {120, 34}, TextAnchor::MiddleLeft)
            ->colour = {0.75f, 0.78f, 0.85f, 1.0f};
        // Stores the label in the field the table row names; for the second card this sets
        // store.ak47AmmoText.
        store.*a.text =
            W::label(c, "Stock", "0", 32, topRight, {-16, -174}, {140, 38}, TextAnchor::MiddleRight);
        W::label(c, "Pack", a.pack, 22, topLeft, {16, -216}, {150, 30}, TextAnchor::MiddleLeft)->colour = {
            0.45f, 0.9f, 0.5f, 1.0f};
        // The price is turned into text once, as the scene is built, so a later change to the
        // store's field doesn't alter this label.
        W::label(c, "Price", "$" + std::to_string(ammoPrice(store, a.entry)), 26, topRight, {-16, -216},
                 {120, 30}, TextAnchor::MiddleRight)
            ->colour = W::kGold;
        engine::Button* buy = W::button(c, std::string("BuyAmmo ") + e.name, "BUY", {0.5f, 0.0f}, {0, 12},
                                        {width - 40.0f, 76}, shop, kStore, a.buy);
        buy->gameObject().transform().find("Label")->gameObject().getComponent<engine::Text>()->fontSize = 36;
        ++n;
    }
}

// The order matters: the store must exist before the pages and the top bar, which write their
// labels and images into its fields, and the canvas before the safe area, which asks for its
// scale.
void buildWeaponStore() {
    GameObject* studioRoot = GameObject::create("Studio");
    studioRoot->addComponent<ShopLighting>();
    auto* stand = studioRoot->addComponent<ShopStand>();

    GameObject* shop = GameObject::create("WeaponStore");
    auto* canvas = shop->addComponent<engine::Canvas>();
    canvas->matchWidthOrHeight = 1.0f; // landscape phones are wider than 16:9; the height sets the size
    auto* store = shop->addComponent<game::WeaponStore>();
    GameObject* safe = safeRoot(*shop, *canvas);

    studio(*studioRoot, *stand);

    GameObject* weapons = page(*safe, "WeaponPage", 20.0f);
    GameObject* ammo = page(*safe, "AmmoPage", 240.0f);
    weaponsPage(*weapons, *shop, *store);
    ammoPage(*ammo, *shop, *store, *studioRoot);
    topBar(*safe, *shop, *store);
    store->Weapon = weapons;
    store->Ammo = ammo;
    // This copies the list, so it has to come after weaponsPage; any earlier and the stand would
    // get an empty one.
    stand->pictures = store->weaponImage;
    stand->ammoPage = ammo;
}

// Constructing this object at program start registers the builder under the scene's name.
const engine::SceneRegistration weaponStore({"WeaponStore"}, buildWeaponStore);

} // namespace
} // namespace content
