/*
 * Copies the icon's enabled state onto the Text on the same object after each Update, hiding the
 * caption when no icon is set.
 */
#include "content/playarea/WeaponIcon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

namespace content {

void WeaponIcon::LateUpdate() {
    if (auto* caption = gameObject().getComponent<engine::Text>())
        caption->setEnabled(icon && icon->enabled());
}

} // namespace content

using content::WeaponIcon;
DT_REGISTER(WeaponIcon, engine::Behaviour) {
    DT_FIELDS(c, icon);
}
