#pragma once
// Where the targeting's marker stands on what it marks, 1.2 above the entity's origin: the one rule the
// street people, cars and motorbikes share.
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace game {

inline constexpr glm::vec3 kMarkerAbove{0.0f, 1.2f, 0.0f};

// An existing marker moved under `owner`.
inline void moveMarkerOnto(engine::Transform& owner, engine::Transform* marker) {
    if (!marker) return;
    marker->setParent(&owner);
    marker->setLocalPosition(kMarkerAbove);
}

// A new marker from `cross` made under `owner`, at the marker's place; none without a template.
inline engine::Transform* makeMarkerAbove(engine::Transform& owner, const engine::Prefab& cross) {
    if (!cross) return nullptr;
    engine::GameObject* marker =
        engine::instantiate(cross, owner.transformPoint(kMarkerAbove), owner.rotation(), &owner);
    return marker ? &marker->transform() : nullptr;
}

} // namespace game
