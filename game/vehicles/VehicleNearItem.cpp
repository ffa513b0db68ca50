#include "game/vehicles/VehicleNearItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/missions/UIManager.h"
#include "packages/minimap/MiniMapItem.h"

#include <algorithm>

namespace game {

std::optional<VehicleType::Type> VehicleNearItem::wantedKind(const engine::Collider& other) {
    const UIManager* ui = UIManager::instance.get();
    if (!ui || !ui->onMission || !other.gameObject().compareTag("Vehicle")) return std::nullopt;
    switch (ui->currentLevel) {
    case 3:
        return VehicleType::Type::RedCar;
    case 5:
        return VehicleType::Type::Bike;
    case 10:
        return VehicleType::Type::Car;
    case 19:
        // The police cars to wreck, not the traffic of the same make.
        if (other.transform().root().gameObject().compareTag("Police")) return VehicleType::Type::Car;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

VehicleType* VehicleNearItem::fitting(const engine::Collider& other) {
    const std::optional<VehicleType::Type> wanted = wantedKind(other);
    if (!wanted) return nullptr;
    auto* vehicle = other.gameObject().getComponent<VehicleType>();
    return vehicle && vehicle->type == *wanted ? vehicle : nullptr;
}

void VehicleNearItem::OnTriggerEnter(engine::Collider& other) {
    VehicleType* vehicle = fitting(other);
    if (!vehicle || !vehicle->miniMapItem) return;
    vehicle->miniMapItem->setEnabled(true);
    list.push_back(vehicle->miniMapItem);
}

void VehicleNearItem::OnTriggerExit(engine::Collider& other) {
    auto* vehicle = other.gameObject().getComponent<VehicleType>();
    if (!vehicle || !vehicle->miniMapItem) return;
    packages::MiniMapItem* item = vehicle->miniMapItem.get();
    const auto listed =
        std::find_if(list.begin(), list.end(), [&](const auto& i) { return i.get() == item; });
    // A vehicle shown here is hidden when it leaves even if the mission has moved on meanwhile (ended,
    // or failed); otherwise its icon would stay on the map for as long as the volume is shown.
    if (!fitting(other) && listed == list.end()) return;
    item->setEnabled(false);
    if (listed != list.end()) list.erase(listed);
}

void VehicleNearItem::OnDisable() {
    // The list is kept: a vehicle still inside when the volume is shown again comes in afresh.
    for (const auto& item : list)
        if (item) item->setEnabled(false);
}

} // namespace game

using game::VehicleNearItem;
DT_REGISTER(VehicleNearItem, engine::Behaviour) {
    DT_FIELDS(c, list);
}
