/*
 * Polls three keys every frame and forwards a press to that key's button; each reference is
 * checked separately, so one may be left unset.
 */
#include "content/playarea/MeleeKeys.h"

#include "engine/core/Registry.h"
#include "engine/input/Input.h"

namespace content {

void MeleeKeys::Update() {
    using engine::Input;
    using engine::Key;
    if (punch && Input::getKeyDown(Key::J)) punch->click();
    if (kick && Input::getKeyDown(Key::K)) kick->click();
    if (knife && Input::getKeyDown(Key::L)) knife->click();
}

} // namespace content

using content::MeleeKeys;
DT_REGISTER(MeleeKeys, engine::Behaviour) {
    DT_FIELDS(c, punch, kick, knife);
}
