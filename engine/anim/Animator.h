#pragma once
// The animation state machine on a character: named parameters that game code writes, layers with
// weights, and per layer the state that plays and the transition under way, as the controller
// describes them. It advances with game time (times its own speed) late in the frame's Update pass,
// so a time scale of 0 holds it and parameters written in Update take effect the same frame.
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0.0f; // whole cycles plus the fraction of the current one
    float length = 0.0f;         // seconds
    float speed = 1.0f;
    bool loop = false;
    bool isName(std::string_view n) const { return !name.empty() && name == n; }
};

// The parameter values of one animator, by name (the console reads them as `params.NAME`).
struct AnimatorParameters {
    struct Entry {
        AnimatorParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false; // bools and triggers
    };
    std::map<std::string, Entry, std::less<>> entries;
};

class Animator : public Behaviour {
public:
    float speed = 1.0f;

    // Resets parameters to their defaults and every layer to its default state and weight.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Unknown names (or the wrong kind) log a warning once per name and read 0.
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const { return params_.entries.count(name) != 0; }
    const AnimatorParameters& parameters() const { return params_; }

    int layerCount() const { return static_cast<int>(layers_.size()); }
    int getLayerIndex(std::string_view name) const; // -1 when there is no such layer
    std::string getLayerName(int layer) const;
    float getLayerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);

    // During a transition the current state is the one being left; the next is the one coming in.
    AnimatorStateInfo getCurrentStateInfo(int layer) const;
    AnimatorStateInfo getNextStateInfo(int layer) const;
    bool isInTransition(int layer) const;

    // Switches to `state` at once (layer -1: the first layer that has it), at `normalizedTime`.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    // Blends into `state` over `seconds`, entering it at `normalizedTime`.
    void crossFade(std::string_view state, float seconds, int layer = -1, float normalizedTime = 0.0f);

    // Advances the machine by `seconds` of game time (Update does this with Time::deltaTime()).
    void step(float seconds);

    void Update() override;

private:
    friend struct AnimatorRegistration;
    struct LayerRun {
        const AnimatorLayerDesc* desc = nullptr;
        float weight = 1.0f;
        int current = -1;
        float time = 0.0f; // normalized
        int next = -1;
        float nextTime = 0.0f;
        float elapsed = 0.0f, duration = 0.0f;
    };

    AnimatorParameters::Entry* find(std::string_view name, AnimatorParameterType type, bool forWrite) const;
    void warnOnce(std::string_view name, std::string text) const;
    bool holds(const AnimatorCondition& c) const;
    bool exitTimeReached(const AnimatorTransition& t, const LayerRun& run, float before) const;
    void begin(LayerRun& run, int target, float seconds, float normalizedTime);
    void stepLayer(LayerRun& run, float seconds);
    AnimatorStateInfo info(const LayerRun& run, int state, float time) const;
    int resolveLayer(std::string_view state, int layer) const;

    std::shared_ptr<const AnimatorController> controller_;
    mutable AnimatorParameters params_;
    std::vector<LayerRun> layers_;
    mutable std::set<std::string, std::less<>> warned_;
};

} // namespace engine
