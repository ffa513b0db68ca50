#pragma once
// One weapon's entry in the shop's list and its buy button: the entry's tag reads "OWNED" or the
// price, and the buy button shows only while the entry is selected, greyed as "OWNED" once bought.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shop/WeaponStore.h"

#include <string>

namespace content {

class ShopOffer : public engine::Behaviour {
public:
    engine::Ref<game::WeaponStore> store;
    int entry = 0;           // the shop's numbering: 0 knife ... 4 rocket launcher
    std::string purchaseKey; // empty: always owned (the knife)
    engine::Ref<engine::Image> marker;
    engine::Ref<engine::Text> tag;
    engine::Ref<engine::GameObject> buyButton;
    engine::Ref<engine::Text> buyCaption;
    engine::Ref<engine::Image> buyFace;

    bool owned() const;
    int price() const;
    void LateUpdate() override;
};

} // namespace content
