#include "game/missions/CheckPoint.h"

#include "engine/core/Registry.h"
#include "engine/core/Saturating.h"
#include "game/missions/UIManager.h"
#include "packages/minimap/MiniMapItem.h"

namespace game {
namespace {

packages::MiniMapItem* itemOf(const engine::Ref<engine::GameObject>& o) {
    return o ? o->getComponent<packages::MiniMapItem>() : nullptr;
}

} // namespace

void CheckPoint::nextCheckpoint() {
    const int count = static_cast<int>(checkPoints.size());
    // Past the finish the route keeps counting and shows the finish again.
    if (current >= 0 && current < count && checkPoints[static_cast<std::size_t>(current)])
        checkPoints[static_cast<std::size_t>(current)]->setActive(false);
    current = engine::saturatingAdd(current, 1);
    if (current < count) {
        // A route a script set before its start shows nothing until the count comes back to it.
        if (current < 0) return;
        auto& next = checkPoints[static_cast<std::size_t>(current)];
        if (next) next->setActive(true);
        auto* to = itemOf(next);
        auto* from = current >= 1 ? itemOf(checkPoints[static_cast<std::size_t>(current - 1)]) : nullptr;
        if (to && from) to->cacheItem = from->cacheItem;
    } else {
        if (FinishPoint) FinishPoint->setActive(true);
        if (auto* finish = itemOf(FinishPoint); finish && UIManager::instance)
            finish->cacheItem = UIManager::instance->cacheItem;
    }
}

} // namespace game

using game::CheckPoint;
DT_REGISTER(CheckPoint, engine::Behaviour) {
    DT_FIELDS(c, checkPoints, current, FinishPoint);
    DT_OPS(c, nextCheckpoint);
}
