/*
 * Gives a scene object its mark on the mini-map and keeps that mark over its target. Start either
 * makes an icon or, for a checkpoint, takes the one already held in the shared slot, and both
 * paths end in setUp, which parents, tints and places it. After that FixedUpdate moves the icon
 * through placeIcon, while enabling, disabling and destroying act only on icons that are not
 * shared. Start gives up without an icon if MiniMap::instance is not set by then.
 */
#include "packages/minimap/MiniMapItem.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "packages/minimap/MiniMap.h"
#include "packages/minimap/MiniMapIcon.h"
#include "packages/minimap/MiniMapIconTemplates.h"

namespace packages {
namespace {

void warn(const engine::GameObject& o, const std::string& what) {
    engine::Debug::logWarning("MiniMapItem on \"" + o.name() + "\": " + what);
}

} // namespace

// Returns the slot itself, not the icon, so that Start can fill it. The hook is asked on every
// call, and the local static serves only when the hook is unset or returns null.
engine::Ref<engine::GameObject>& MiniMapItem::sharedIcon() {
    static engine::Ref<engine::GameObject> own;
    if (checkPointIconSlot)
        if (auto* slot = checkPointIconSlot()) return *slot;
    return own;
}

void MiniMapItem::Start() {
    neverHadIcon_ = true;
    if (!MiniMap::instance) {
        warn(gameObject(), "the scene has no mini-map; this item shows no icon");
        return;
    }
    if (!isCheckPoint) {
        if (engine::GameObject* icon = createIcon()) setUp(*icon);
        return;
    }
    engine::Ref<engine::GameObject>& shared = sharedIcon();
    if (!shared) {
        engine::GameObject* icon = createIcon();
        if (!icon) return;
        // Stored through the reference, so the next checkpoint to start finds the icon and skips
        // createIcon.
        shared = icon;
        setUp(*icon);
        return;
    }
    // Every checkpoint of the route shows the one icon that the first of them made.
    cacheItem = shared;
    neverHadIcon_ = false;
    if (!shared->activeSelf()) shared->setActive(true);
    // Runs again on the same icon for each later checkpoint, so the last one to start decides its
    // colour, touch setting and text.
    setUp(*shared);
}

engine::GameObject* MiniMapItem::createIcon() {
    const engine::Prefab prefab = iconTemplate ? iconTemplate : engine::Prefab{MiniMapIconTemplates::kDot};
    engine::GameObject* icon = engine::instantiate(prefab);
    if (!icon) {
        warn(gameObject(), "its icon template \"" + prefab.name + "\" could not be made; no icon is shown");
        return nullptr;
    }
    cacheItem = icon;
    neverHadIcon_ = false;
    return icon;
}

void MiniMapItem::setUp(engine::GameObject& icon) {
    // Dereferenced unchecked: Start has already returned if there is no map, and any new caller
    // must make the same test.
    MiniMap& minimap = *MiniMap::instance;
    if (minimap.map) icon.transform().setParent(&minimap.map->transform(), false);
    auto* look = icon.getComponent<MiniMapIcon>();
    if (!look) look = icon.addComponent<MiniMapIcon>();
    if (engine::Image* image = look->image.get()) {
        if (sprite) image->sprite = sprite;
        // Starts from baseColour, not the image's present colour, so setting up a shared icon
        // twice does not multiply the tint twice: a 0.5 channel tinted by 0.5 gives 0.25.
        image->colour = look->baseColour * iconColour;
        image->raycastTarget = interactable;
    }
    if (auto* rect = icon.getComponent<engine::RectTransform>()) rect->setAnchoredPosition({0.0f, 0.0f});
    if (!target) target = &transform();
    look->infoText = infoText;
    look->appear();
    placeIcon();
}

void MiniMapItem::placeIcon() {
    // Also reachable from outside as a public method and a registered operation, so a missing icon
    // or map just means nothing is moved.
    if (!cacheItem || !MiniMap::instance) return;
    auto* rect = cacheItem->getComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Transform& marked = target ? *target : transform();
    rect->setAnchoredPosition(MiniMap::instance->iconPosition(marked.position()));
}

void MiniMapItem::FixedUpdate() {
    placeIcon();
}

void MiniMapItem::OnEnable() {
    // The first enabling comes before Start has made the icon; Start shows it then.
    if (isCheckPoint || !started()) return;
    if (!cacheItem) {
        if (neverHadIcon_) warn(gameObject(), "enabled with no icon to show");
        return;
    }
    cacheItem->setActive(true);
    if (auto* look = cacheItem->getComponent<MiniMapIcon>()) look->appear();
}

void MiniMapItem::OnDisable() {
    // A checkpoint going inactive must leave the icon alone, because other checkpoints may still
    // be showing it.
    if (isCheckPoint || !started()) return;
    if (!cacheItem) {
        if (neverHadIcon_) warn(gameObject(), "disabled with no icon to hide");
        return;
    }
    cacheItem->setActive(false);
}

void MiniMapItem::OnDestroy() {
    // An icon of its own goes with the item; the shared checkpoint icon outlives every checkpoint.
    if (!isCheckPoint && cacheItem && engine::Engine::hasCurrent()) engine::destroy(cacheItem.get());
}

} // namespace packages

using packages::MiniMapItem;
DT_REGISTER(MiniMapItem, engine::Behaviour) {
    DT_FIELDS(c, iconTemplate, cacheItem, isCheckPoint, target, iconColour, interactable, infoText);
    c.property("hasSprite", [](MiniMapItem& i) { return i.sprite != nullptr; });
    c.op("placeIcon", &MiniMapItem::placeIcon);
}
