#include "game/vehicles/BikeComponents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

namespace {
constexpr glm::vec3 kAbove{0.0f, 1.2f, 0.0f};
}

engine::Transform* BikeComponents::CrossInstantiate() {
    if (!cross) return nullptr;
    engine::GameObject* marker =
        engine::instantiate(cross, transform().transformPoint(kAbove), transform().rotation(), &transform());
    return marker ? &marker->transform() : nullptr;
}

void BikeComponents::CrossVisible(engine::Transform* temp) {
    if (!temp) return;
    temp->setParent(&transform());
    temp->setLocalPosition(kAbove);
}

} // namespace game

using game::BikeComponents;
DT_REGISTER(BikeComponents, engine::Behaviour) {
    DT_FIELDS(c, cross);
    DT_OPS(c, CrossInstantiate, CrossVisible);
}
