#pragma once
// A tracked object's entry on the mini-map: the icon object that follows it across the map.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace packages {

class MiniMapItem : public engine::Behaviour {
public:
    engine::Prefab iconTemplate;
    engine::Ref<engine::GameObject> cacheItem; // this item's icon object on the map
    bool isCheckPoint = false;                 // shares the one mission checkpoint icon
};

} // namespace packages
