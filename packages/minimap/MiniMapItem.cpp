#include "packages/minimap/MiniMapItem.h"

#include "engine/core/Registry.h"

using packages::MiniMapItem;
DT_REGISTER(MiniMapItem, engine::Behaviour) {
    DT_FIELDS(c, iconTemplate, cacheItem, isCheckPoint);
}
