// Mini-map items: making or sharing their icon at start, showing and hiding it with the item, and the
// warnings when there is nothing to show it on.
#include "MiniMapWorld.h"

#include "engine/core/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "packages/minimap/MiniMapArt.h"
#include "packages/minimap/MiniMapIcon.h"
#include "packages/minimap/MiniMapIconTemplates.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Debug;
using engine::GameObject;
using minimap_test::MiniMapWorld;
using packages::MiniMapIcon;
using packages::MiniMapIconTemplates;
using packages::MiniMapItem;

// Adds one for each warning whose text contains the given words, since the comparison yields 0 or
// 1. It reads the whole log, so a count takes in everything logged since the last Debug::clear().
std::size_t warningsContaining(const std::string& text) {
    std::size_t n = 0;
    for (const auto& l : Debug::lines())
        n += l.level == engine::LogLevel::Warning && l.text.find(text) != std::string::npos;
    return n;
}

// Checkpoint items share their icon through a slot; these tests give them one of their own, as the
// game gives them its mission controller's.
class CheckPointSlot {
public:
    engine::Ref<GameObject> icon;
    CheckPointSlot() {
        // The hook hands out the address of this object's own icon field through a captured this,
        // so the object must stay where it is for as long as the hook is set.
        MiniMapItem::checkPointIconSlot = [this] { return &icon; };
    }
    // Clearing the static hook keeps later tests from calling into a dead object. The tests
    // declare the slot after the world, so it is destroyed first and the hook is already null when
    // the world is torn down.
    ~CheckPointSlot() { MiniMapItem::checkPointIconSlot = nullptr; }
};

TEST(MiniMapItemStart, WithoutAMiniMapEachItemWarnsAndShowsNothing) {
    MiniMapWorld world(false);
    CheckPointSlot slot;
    auto* car = world.item("Taxi", {5, 0, 5});
    auto* goal = world.item("Checkpoint 1", {9, 0, 9}, true);
    world.frames();
    EXPECT_EQ(
        warningsContaining("MiniMapItem on \"Taxi\": the scene has no mini-map; this item shows no icon"),
        1u);
    EXPECT_EQ(warningsContaining("MiniMapItem on \"Checkpoint 1\": the scene has no mini-map"), 1u);
    EXPECT_FALSE(car->cacheItem);
    EXPECT_FALSE(goal->cacheItem);
    EXPECT_FALSE(slot.icon);
    // Looks for the object itself by its clone name, which catches a dot that was made but never
    // stored in cacheItem.
    EXPECT_EQ(world.liveObjectsNamed(std::string(MiniMapIconTemplates::kDot) + "(Clone)"), 0);

    // Showing or hiding an item that has no icon only says so; checkpoint items stay quiet.
    Debug::clear();
    car->setEnabled(false);
    car->setEnabled(true);
    goal->setEnabled(false);
    goal->setEnabled(true);
    EXPECT_EQ(warningsContaining("MiniMapItem on \"Taxi\": disabled with no icon to hide"), 1u);
    EXPECT_EQ(warningsContaining("MiniMapItem on \"Taxi\": enabled with no icon to show"), 1u);
    // Four switches leave two lines in the log, both from the taxi. Checking the total also proves
    // that the checkpoint item logged nothing at any level.
    EXPECT_EQ(Debug::lines().size(), 2u);
}

TEST(MiniMapItemStart, AnItemMakesItsIconFromItsTemplateOnTheMap) {
    MiniMapWorld world;
    auto* shop = world.item("Gun Shop", {10, 0, -4});
    // The item's settings go in before the first frame, because the icon is made from them when
    // the item starts.
    shop->iconTemplate = engine::Prefab{MiniMapIconTemplates::kSquare};
    shop->iconColour = {0.5f, 1.0f, 1.0f, 1.0f};
    shop->interactable = true;
    shop->infoText = "Guns and bullets";
    shop->sprite = packages::MiniMapArt::diamond();
    auto* plain = world.item("Passer-by", {0, 0, 0});
    world.frames(1);

    ASSERT_TRUE(shop->cacheItem);
    GameObject& icon = *shop->cacheItem;
    EXPECT_EQ(icon.name(), std::string(MiniMapIconTemplates::kSquare) + "(Clone)");
    EXPECT_EQ(icon.transform().parent(), &world.minimap->map->transform()) << "under the map rectangle";
    auto* look = icon.getComponent<MiniMapIcon>();
    ASSERT_TRUE(look && look->image);
    EXPECT_EQ(look->image->sprite, packages::MiniMapArt::diamond());
    // The square's blue, tinted by the item's colour.
    EXPECT_EQ(look->image->colour, look->baseColour * glm::vec4(0.5f, 1.0f, 1.0f, 1.0f));
    // Rules out a white base colour, with which the product check above would hold even if the
    // template's own colour were ignored.
    EXPECT_NE(look->baseColour, glm::vec4(1.0f));
    // Follows the item's interactable flag, set to true here; the plain item below leaves it alone
    // and gets false.
    EXPECT_TRUE(look->image->raycastTarget);
    EXPECT_EQ(look->infoText, "Guns and bullets");
    EXPECT_EQ(shop->target.get(), &shop->transform()) << "an item with no target marks its own object";

    // No template set: the plain dot, its own picture, taking no touches.
    ASSERT_TRUE(plain->cacheItem);
    EXPECT_EQ(plain->cacheItem->name(), std::string(MiniMapIconTemplates::kDot) + "(Clone)");
    auto* dot = plain->cacheItem->getComponent<MiniMapIcon>();
    EXPECT_EQ(dot->image->sprite, packages::MiniMapArt::dot());
    EXPECT_FALSE(dot->image->raycastTarget);
    EXPECT_EQ(warningsContaining("MiniMapItem"), 0u);
}

TEST(MiniMapItemStart, TheIconPopsAndFadesInWhenItAppears) {
    MiniMapWorld world;
    auto* item = world.item("Goal", {0, 0, 10});
    world.frames(1);
    auto* look = item->cacheItem->getComponent<MiniMapIcon>();
    auto* group = item->cacheItem->getComponent<engine::CanvasGroup>();
    ASSERT_TRUE(look && group);
    // One frame in, the icon is barely begun: oversized and mostly transparent. It then shrinks to
    // scale 1 while its alpha climbs to 1, and 60 more frames must be enough to finish.
    EXPECT_LT(look->appearance(), 0.2f);
    EXPECT_GT(item->cacheItem->transform().localScale().x, 1.2f);
    EXPECT_LT(group->alpha, 0.5f);
    world.frames(60);
    EXPECT_FLOAT_EQ(look->appearance(), 1.0f);
    EXPECT_FLOAT_EQ(item->cacheItem->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // Shown again, it plays again.
    item->setEnabled(false);
    // No frame runs between this call and the checks below, so the restart has to happen inside
    // the switching on, not at the next update.
    item->setEnabled(true);
    EXPECT_LT(look->appearance(), 0.2f);
    EXPECT_LT(group->alpha, 0.5f);
}

TEST(MiniMapItemEnable, OrdinaryItemsShowAndHideTheirIconCheckpointItemsLeaveItAlone) {
    struct Case {
        const char* name;
        bool checkPoint;
        bool byObject; // deactivate the item's object rather than switch the item off
    };
    const Case cases[] = {
        {"ordinary, switched", false, false},
        {"ordinary, object hidden", false, true},
        {"checkpoint, switched", true, false},
        {"checkpoint, object hidden", true, true},
    };
    // Each case gets a fresh world and slot, so an icon hidden in one case can't affect the next.
    for (const Case& c : cases) {
        MiniMapWorld world;
        CheckPointSlot slot;
        auto* item = world.item("Marked", {3, 0, 3}, c.checkPoint);
        world.frames(1);
        ASSERT_TRUE(item->cacheItem) << c.name;
        GameObject& icon = *item->cacheItem;
        // Both routes must end in the same icon behaviour, so the checks below don't ask which one
        // was taken.
        auto hide = [&](bool hidden) {
            if (c.byObject)
                item->gameObject().setActive(!hidden);
            else
                item->setEnabled(!hidden);
        };
        hide(true);
        // An ordinary item's icon is now inactive (false) and a checkpoint's is still active
        // (true), which is exactly the value of checkPoint.
        EXPECT_EQ(icon.activeSelf(), c.checkPoint) << c.name;
        hide(false);
        EXPECT_TRUE(icon.activeSelf()) << c.name;
        // A checkpoint's shared icon hidden by someone else stays as it was when the item comes back.
        icon.setActive(false);
        hide(true);
        hide(false);
        // The expectation is the reverse of the first one. The icon was switched off by hand, so
        // an ordinary item coming back turns it on again (true), while a checkpoint item leaves it
        // off (false).
        EXPECT_EQ(icon.activeSelf(), !c.checkPoint) << c.name;
        EXPECT_EQ(warningsContaining("MiniMapItem"), 0u) << c.name;
    }
}

TEST(MiniMapItemEnable, AnItemSwitchedOffFromTheStartShowsItsIconOnlyOnceSwitchedOn) {
    MiniMapWorld world;
    GameObject* car = GameObject::create("Police Car");
    auto* item = car->addComponent<MiniMapItem>();
    // Switched off before any frame has run, so the item has not started and makes no icon until
    // it is switched on and given a frame.
    item->setEnabled(false);
    world.frames();
    EXPECT_FALSE(item->cacheItem);
    item->setEnabled(true);
    world.frames(1);
    ASSERT_TRUE(item->cacheItem);
    EXPECT_TRUE(item->cacheItem->activeInHierarchy());
    item->setEnabled(false);
    EXPECT_FALSE(item->cacheItem->activeSelf());
    // The item was switched off and on while it had no icon, yet nothing is logged, unlike the
    // taxi without a map, which had already been through its frames.
    EXPECT_EQ(warningsContaining("MiniMapItem"), 0u);
}

TEST(MiniMapItemStart, CheckpointItemsShareOneIcon) {
    MiniMapWorld world;
    CheckPointSlot slot;
    auto* first = world.item("Checkpoint 1", {0, 0, 20}, true);
    first->iconTemplate = engine::Prefab{MiniMapIconTemplates::kDiamond};
    world.frames(1);
    ASSERT_TRUE(first->cacheItem);
    EXPECT_EQ(slot.icon.get(), first->cacheItem.get()) << "the first one made it and left it in the slot";

    // Hidden meanwhile (a mission was completed): the next checkpoint shows it again, making none.
    slot.icon->setActive(false);
    // Created only after the first checkpoint's frame, so there is no doubt which of the two made
    // the shared icon.
    auto* second = world.item("Checkpoint 2", {0, 0, 40}, true);
    // A different template from the first one's makes the counts below telling: one diamond and no
    // square means the second item took over the existing icon.
    second->iconTemplate = engine::Prefab{MiniMapIconTemplates::kSquare};
    world.frames(1);
    EXPECT_EQ(second->cacheItem.get(), first->cacheItem.get());
    EXPECT_TRUE(slot.icon->activeSelf());
    EXPECT_EQ(world.liveObjectsNamed(std::string(MiniMapIconTemplates::kDiamond) + "(Clone)"), 1);
    EXPECT_EQ(world.liveObjectsNamed(std::string(MiniMapIconTemplates::kSquare) + "(Clone)"), 0);

    // The one active checkpoint places it; gone, it leaves the shared icon behind.
    first->gameObject().setActive(false);
    world.frames();
    // Both items hold the same icon, so the first is deactivated to leave a single one placing it.
    // The expected spot comes from the map's own iconPosition for the second item's place.
    EXPECT_EQ(slot.icon->getComponent<engine::RectTransform>()->anchoredPosition(),
              world.minimap->iconPosition({0, 0, 40}));
    engine::destroy(second->gameObject());
    world.frames(1);
    // An ordinary item's icon is destroyed along with it; the shared one must outlive any single
    // checkpoint.
    EXPECT_TRUE(slot.icon);
}

TEST(MiniMapItemStart, WithoutTheGamesSlotCheckpointItemsStillShareOne) {
    MiniMapWorld world;
    auto* a = world.item("Checkpoint A", {0, 0, 5}, true);
    auto* b = world.item("Checkpoint B", {0, 0, 9}, true);
    // Both items start within this one frame, so whichever comes second must already find the
    // other's icon.
    world.frames(1);
    ASSERT_TRUE(a->cacheItem);
    EXPECT_EQ(a->cacheItem.get(), b->cacheItem.get());
    EXPECT_EQ(world.liveObjectsNamed(std::string(MiniMapIconTemplates::kDot) + "(Clone)"), 1);
}

TEST(MiniMapItemStart, AnIconGoesWithItsItemAndAnUnknownTemplateIsNamed) {
    MiniMapWorld world;
    auto* item = world.item("Brawler", {1, 0, 1});
    auto* odd = world.item("Statue", {2, 0, 2});
    odd->iconTemplate = engine::Prefab{"NoSuchIcon"};
    world.frames(1);
    ASSERT_TRUE(item->cacheItem);
    // A copy of the Ref, not a reference to the item's field, because the item is about to be
    // destroyed. It tests false once the icon object itself is gone.
    const engine::Ref<GameObject> icon = item->cacheItem;
    engine::destroy(item->gameObject());
    world.frames(1);
    EXPECT_FALSE(icon);
    // An unknown template leaves the item with no icon; it does not fall back to the plain dot
    // used when no template is set.
    EXPECT_FALSE(odd->cacheItem);
    EXPECT_EQ(
        warningsContaining("MiniMapItem on \"Statue\": its icon template \"NoSuchIcon\" could not be made"),
        1u);
}

} // namespace
