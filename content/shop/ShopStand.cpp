/*
 * Shows on the stand the model whose picture is enabled, or the ammunition model while the
 * ammunition page is open. Entries of pictures and models pair up by index, and a model without a
 * picture stays hidden.
 */
#include "content/shop/ShopStand.h"

#include "engine/core/Registry.h"

namespace content {
namespace {
// Skips empty references and objects already in the wanted state, so SetActive runs only on a
// change.
void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}
} // namespace

void ShopStand::LateUpdate() {
    const bool ammo = ammoPage && ammoPage->activeInHierarchy();
    for (std::size_t i = 0; i < models.size(); ++i) {
        const bool picked = i < pictures.size() && pictures[i] && pictures[i]->enabled();
        show(models[i], !ammo && picked);
    }
    show(ammoModel, ammo);
}

} // namespace content

using content::ShopStand;
DT_REGISTER(ShopStand, engine::Behaviour) {
    DT_FIELDS(c, pictures, models, ammoPage, ammoModel);
}
