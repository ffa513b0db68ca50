/*
 * Hides the pop-up by disabling only its Text component, so the object itself stays active;
 * without a Text, Earn does nothing.
 */
#include "game/missions/EarnMoney.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

namespace game {

void EarnMoney::Earn() {
    if (auto* text = gameObject().getComponent<engine::Text>()) text->setEnabled(false);
}

} // namespace game

using game::EarnMoney;
DT_REGISTER(EarnMoney, engine::Behaviour) {
    DT_FIELDS(c, animation);
    DT_OPS(c, Earn);
}
