#include "game/vehicles/CarComponents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

namespace {
constexpr glm::vec3 kAbove{0.0f, 1.2f, 0.0f};
}

engine::Transform* CarComponents::CrossInstantiate() {
    if (!cross) return nullptr;
    engine::GameObject* marker =
        engine::instantiate(cross, transform().transformPoint(kAbove), transform().rotation(), &transform());
    return marker ? &marker->transform() : nullptr;
}

void CarComponents::CrossVisible(engine::Transform* temp) {
    if (!temp) return;
    temp->setParent(&transform());
    temp->setLocalPosition(kAbove);
}

} // namespace game

using game::CarComponents;
DT_REGISTER(CarComponents, engine::Behaviour) {
    DT_FIELDS(c, cross);
    DT_OPS(c, CrossInstantiate, CrossVisible);
}
