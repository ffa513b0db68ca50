#pragma once
// A vehicle's sounds, driven by a few plain values its controller writes each frame: the engine's note
// following the revs (a second, brighter layer with the throttle), the tyres' squeal with the slide, the
// siren while it is on, and the horn and doors when called. It hears the vehicle's own knocks: a hard
// contact plays a crash as heavy as the push it took. Everything plays in 3D from a child object of the
// vehicle; beyond earshot the loops stop (costing nothing) and start again on approach.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "packages/vehicles/EngineSoundSet.h"

namespace packages {

class EngineSound : public engine::Behaviour {
public:
    // --- written by the vehicle each frame ---
    float rpm = 0.0f; // 0: the engine is off and silent
    float throttle = 0.0f;
    float idleRpm = 800.0f;
    float maxRpm = 6500.0f;
    float sliding = 0.0f; // 0: the tyres grip, 1: a full slide
    bool siren = false;

    // --- tuning ---
    float volume = 1.0f;
    float minDistance = 4.0f;  // full volume up to here
    float maxDistance = 80.0f; // the engine, squeal, horn, crashes and doors stop beyond this
    float sirenMaxDistance = 250.0f;
    float crashMinImpulse = 400.0f;     // lighter knocks make no crash
    float crashHeavyImpulse = 20000.0f; // this and more plays the heaviest crash at full volume
    float crashInterval = 0.25f;        // seconds before another crash as light as the last may play
    // A contact sounds once it changes the vehicle's speed by this (m/s): a kerb touched or a car nudged
    // at walking pace makes no crash; past it the crash is as heavy as the contact's impulse.
    float crashMinKnock = 2.5f;

    // The clips; may be given before or after the component wakes.
    void setSounds(EngineSoundSet sounds);
    const EngineSoundSet& sounds() const { return sounds_; }

    // Plays the crash that fits `impulse` (N·s) and returns its place in the set's crashes, or -1 when
    // none plays: too light, out of earshot, or within the interval of a crash at least as heavy.
    int crash(float impulse);
    // How hard a contact knocked the vehicle: the speed its push changes the vehicle's by (m/s; 0 with no
    // body on the vehicle). The wheels roll on rays, so the road itself never knocks.
    float knock(const engine::Collision& collision) const;
    void horn();
    void doorOpened();
    void doorClosed();

    // What the engine loops play at for the current revs: rpm / the set's engineRpm, the revs held
    // between idle and maximum.
    float enginePitch() const;
    // Whether the listener is within maxDistance (with a margin before it counts as gone).
    bool audible() const { return audible_; }
    // The crashes played so far, and the volume the last one played at (0 before the first).
    int crashCount() const { return crashCount_; }
    float lastCrashVolume() const { return lastCrashVolume_; }

    // The sources the sounds play from (on the child object "EngineSound").
    engine::AudioSource* engineSource() const { return engine_.get(); }
    engine::AudioSource* engineLoadSource() const { return engineLoad_.get(); }
    engine::AudioSource* squealSource() const { return squeal_.get(); }
    engine::AudioSource* sirenSource() const { return siren_.get(); }
    engine::AudioSource* shotSource() const { return shots_.get(); }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::AudioSource* makeSource(engine::GameObject& holder, float maxDistanceOf);
    void stopLoops();
    // Seconds of real time: sounds run on the frame's real time, so their spacing does too.
    static float now();

    EngineSoundSet sounds_;
    engine::Ref<engine::GameObject> holder_;
    engine::Ref<engine::AudioSource> engine_, engineLoad_, squeal_, siren_, shots_;
    bool audible_ = true;
    bool sirenAudible_ = true;
    float lastCrashAt_ = -1e9f;
    int lastCrash_ = -1;
    int crashCount_ = 0;
    float lastCrashVolume_ = 0.0f;
    float hornUntil_ = -1e9f;
};

} // namespace packages
