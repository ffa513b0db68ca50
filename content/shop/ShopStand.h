#pragma once
// The display stand follows the shop screen: on the weapons page it carries the model of the weapon
// whose picture the shop has switched on, on the ammunition page the ammunition can.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

#include <vector>

namespace content {

class ShopStand : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Image>> pictures; // the shop's weaponImage, entry by entry
    std::vector<engine::Ref<engine::GameObject>> models;
    engine::Ref<engine::GameObject> ammoPage;
    engine::Ref<engine::GameObject> ammoModel;

    void LateUpdate() override;
};

} // namespace content
