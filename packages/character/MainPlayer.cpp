#include "packages/character/MainPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace packages {

void MainPlayer::Awake() {
    instance = this;
    if (!animator) animator = gameObject().getComponent<engine::Animator>();
}

void MainPlayer::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

} // namespace packages

using packages::MainPlayer;
DT_REGISTER(MainPlayer, engine::Behaviour) {
    DT_FIELDS(c, animator);
    DT_STATICS(c, instance);
}
