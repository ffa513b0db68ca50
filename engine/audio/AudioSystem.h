#pragma once
// The engine's audio service: owns the mixer and the device it plays through, applies the master
// volume and global pause of AudioListener, and keeps each source's distance attenuation current.
// Headless runs keep the null device; a windowed app calls openSdl() once at start-up.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Service.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem final : public EngineService {
public:
    AudioSystem();
    ~AudioSystem() override;

    // The current engine's audio service, added on first use.
    static AudioSystem& get();

    AudioMixer& mixer() { return mixer_; }
    AudioDevice& device() { return *device_; }
    // Plays through `device` (made over mixer()); nullptr goes back to the null device.
    void useDevice(std::unique_ptr<AudioDevice> device);
    // Opens the sound card. When there is none, logs why, keeps the null device and returns false.
    bool openSdl();

    // The listener that hears the scene: the first enabled one that is not being removed.
    AudioListener* listener() const;

    void onInput() override;
    void onRender() override;

    // --- used by AudioSource and AudioListener ---
    void addSource(AudioSource& s);
    void removeSource(AudioSource& s);
    void addListener(AudioListener& l);
    void removeListener(AudioListener& l);

private:
    void applyGlobals();

    AudioMixer mixer_; // declared first: the device stops mixing before the mixer goes
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

} // namespace engine
