#pragma once
// The description of an animation state machine, built in code by the characters that use it:
// parameters with defaults, and layers of states (name, length, loop, speed) joined by transitions
// on parameter conditions, optional exit times and blend durations. Animators share one description.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

enum class AnimatorConditionMode { Greater, Less, Equals, NotEqual, IsTrue, IsFalse };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string from; // AnimatorController::kAnyState leaves whatever state plays
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;            // normalized time of the source state (repeats every cycle of a loop)
    float duration = 0.0f;            // seconds of blending into the target
    bool canTransitionToSelf = false; // any-state transitions only

    AnimatorTransition& whenGreater(std::string parameter, float value);
    AnimatorTransition& whenLess(std::string parameter, float value);
    AnimatorTransition& whenEquals(std::string parameter, int value);
    AnimatorTransition& whenNotEqual(std::string parameter, int value);
    AnimatorTransition& whenTrue(std::string parameter);
    AnimatorTransition& whenFalse(std::string parameter);
    // A trigger is consumed by the transition it fires.
    AnimatorTransition& whenTrigger(std::string parameter) { return whenTrue(std::move(parameter)); }
    AnimatorTransition& afterExitTime(float normalizedTime);
    AnimatorTransition& over(float seconds);
    AnimatorTransition& toSelf(bool allowed = true);
};

struct AnimatorStateDesc {
    std::string name;
    float length = 1.0f; // seconds at speed 1
    bool loop = true;
    float speed = 1.0f;
};

struct AnimatorParameterDesc {
    std::string name;
    AnimatorParameterType type;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

class AnimatorLayerDesc {
public:
    AnimatorLayerDesc(std::string name, float defaultWeight)
        : name(std::move(name)), defaultWeight(defaultWeight) {}

    std::string name;
    float defaultWeight;
    std::deque<AnimatorStateDesc> states;
    std::string defaultState; // the first state added, unless set
    std::deque<AnimatorTransition> transitions;

    AnimatorLayerDesc& addState(std::string name, float length = 1.0f, bool loop = true, float speed = 1.0f);
    AnimatorLayerDesc& setDefaultState(std::string name);
    AnimatorTransition& addTransition(std::string from, std::string to);
    AnimatorTransition& addAnyStateTransition(std::string to);
    int findState(std::string_view name) const;
};

class AnimatorController {
public:
    static constexpr const char* kAnyState = "Any State";

    AnimatorController& addFloat(std::string name, float defaultValue = 0.0f);
    AnimatorController& addInteger(std::string name, int defaultValue = 0);
    AnimatorController& addBool(std::string name, bool defaultValue = false);
    AnimatorController& addTrigger(std::string name);
    // The first layer is the base layer; later layers start at `defaultWeight`.
    AnimatorLayerDesc& addLayer(std::string name, float defaultWeight = 1.0f);

    const std::vector<AnimatorParameterDesc>& parameters() const { return parameters_; }
    const std::deque<AnimatorLayerDesc>& layers() const { return layers_; }
    AnimatorLayerDesc& layer(std::size_t i) { return layers_.at(i); }

private:
    AnimatorController& addParameter(AnimatorParameterDesc p);

    std::vector<AnimatorParameterDesc> parameters_;
    std::deque<AnimatorLayerDesc> layers_;
};

} // namespace engine
