#include "content/shop/ShopSnapshot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace content {

// LateUpdate comes before the drawing of its frame: the first one lets the camera draw, the second
// finds the picture made.
void ShopSnapshot::LateUpdate() {
    if (++framesSeen < 2) return;
    if (camera) camera->setEnabled(false);
    gameObject().setActive(false);
}

} // namespace content

using content::ShopSnapshot;
DT_REGISTER(ShopSnapshot, engine::Behaviour) {
    DT_FIELDS(c, camera, framesSeen);
}
