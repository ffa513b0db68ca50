#pragma once
// The sandbox's walker: steps between waypoints, counts its steps and can be paused and sent on an
// errand. It gives the command language and the engine's tests a small live subject in the real binary.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Saturating.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace content {

class SandboxWalker : public engine::Behaviour {
public:
    enum class Mood { Calm, Busy, Tired };

    float speed = 2.0f;
    int steps = 0;
    int errands = 0;
    bool paused = false;
    std::string label = "walker";
    Mood mood = Mood::Calm;
    std::vector<glm::vec3> waypoints;
    int nextWaypoint = 0;
    engine::Ref<engine::Transform> follow;

    static inline engine::Ref<SandboxWalker> instance;
    static inline int walkersAlive = 0;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Pause() { paused = true; }
    void Resume() { paused = false; }
    void AddSteps(int n) { steps = engine::saturatingAdd(steps, n); }
    // Walks to the next waypoint over `seconds` of game time, then rests a frame.
    void Errand(float seconds);
    void Tire() {
        mood = Mood::Tired;
        paused = true;
    }
    void RestLater() { invoke("Tire", 1.0f); }
    void SayHello();

private:
    engine::Routine errandRoutine(float seconds);
};

} // namespace content
