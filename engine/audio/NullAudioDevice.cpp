/*
 * Advances the mixer by each frame's real time in place of a sound card.
 */
#include "engine/audio/detail/NullAudioDevice.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

void NullAudioDevice::update(float unscaledSeconds) {
    mixer_.advance(unscaledSeconds);
}

} // namespace engine
