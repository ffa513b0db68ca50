/*
 * Feeds unscaled frame time to whichever ads service is installed at that moment.
 */
#include "platform/PlatformFrameHook.h"

#include "engine/core/Time.h"
#include "platform/Platform.h"

namespace platform {

void PlatformFrameHook::onInput() {
    Platform::ads().update(engine::Time::unscaledDeltaTime());
}

} // namespace platform
