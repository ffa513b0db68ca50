#include "packages/minimap/MiniMapItem.h"

#include "engine/core/Registry.h"

using packages::MiniMapItem;
DT_REGISTER(MiniMapItem, engine::Behaviour) {
    c.field("iconTemplate", &MiniMapItem::iconTemplate)
        .field("cacheItem", &MiniMapItem::cacheItem)
        .field("isCheckPoint", &MiniMapItem::isCheckPoint);
}
