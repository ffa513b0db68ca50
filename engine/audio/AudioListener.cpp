#include "engine/audio/AudioListener.h"

#include "engine/core/Registry.h"

#include <algorithm>

namespace engine {

void AudioListener::setVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

} // namespace engine

using engine::AudioListener;
DT_REGISTER(AudioListener, void) {
    c.staticProperty("volume", [] { return AudioListener::volume(); }, [](float v) { AudioListener::setVolume(v); });
    c.staticProperty("pause", [] { return AudioListener::pause(); }, [](bool p) { AudioListener::setPause(p); });
}
