#pragma once
// Poses a person's bones from its Animator every frame: each layer's playing state is looked up in the
// person's motion set, a transition blends the state being left into the one coming in, locomotion
// blends its clips by a parameter at a pace that keeps the planted foot still at the mover's speed, and
// upper layers lay their clips over the bones their masks cover, by the layer's weight.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderGroup.h"
#include "packages/character/HumanoidBonePose.h"
#include "packages/character/HumanoidMotionSet.h"
#include "packages/character/HumanoidSkeleton.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace packages {

class HumanoidPose : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    // Metres a second the mover carries the person over the ground; below 0 the gait keeps its own pace.
    float groundSpeed = -1.0f;

    // Finds the skeleton's bones among the object's descendants by name.
    void setup(const HumanoidSkeleton& skeleton, std::shared_ptr<const HumanoidMotionSet> motions);
    const HumanoidSkeleton& skeleton() const { return skeleton_; }
    const std::shared_ptr<const HumanoidMotionSet>& motions() const { return motions_; }

    // The pose the animator's layers make now, the gait's own cycles advanced by `seconds`.
    void evaluate(float seconds, HumanoidBonePose& out);
    // Writes a pose into the bones' transforms.
    void apply(const HumanoidBonePose& pose);
    // The last pose written.
    const HumanoidBonePose& pose() const { return pose_; }

    // The clip with the most weight on the base layer ("" before the first pose), and how far the base
    // layer's transition has gone (0 when none is under way).
    const std::string& clipName() const;
    float transitionProgress() const { return transitionProgress_; }
    // Metres a second the named gait's planted foot moves back for this person; 0 if it has none.
    float strideSpeed(std::string_view clip) const;

    // A person whose body is drawn as one group (a RenderGroup on this object) is posed only when it may
    // be seen: out of every view and shadow, and farther than kAlwaysPosed from the nearest camera, it is
    // not posed at all; in view beyond kFullRate it is posed every second frame, beyond kHalfRate every
    // fourth. The time between is not lost: the next pose takes it all, so the gait keeps its place.
    static constexpr float kAlwaysPosed = 15.0f, kFullRate = 40.0f, kHalfRate = 60.0f;
    // Frames of game time not posed yet.
    float pendingSeconds() const { return pending_; }

    void Awake() override;
    void LateUpdate() override;

private:
    struct LayerTrack {
        std::string to;                // the state the transition under way goes to; empty when none
        float elapsed = 0.0f;          // seconds into it
        float duration = 0.0f;         // its length
        float phase[2] = {0.0f, 0.0f}; // the blended cycles' own phases: the current state's, the next's
    };

    // One state of `layer` into `out`; false when the set has no motion for it.
    bool sampleState(int layer, const engine::AnimatorStateInfo& state, float& phase, float seconds,
                     HumanoidBonePose& out, const HumanoidClip** heaviest);
    float transitionSeconds(int layer, const std::string& from, const std::string& to) const;

    HumanoidSkeleton skeleton_ = HumanoidSkeleton::make();
    std::shared_ptr<const HumanoidMotionSet> motions_;
    std::array<engine::Ref<engine::Transform>, kHumanoidBoneCount> bones_;
    float scale_ = 1.0f; // the person's height against the standard
    std::vector<LayerTrack> tracks_;
    HumanoidBonePose pose_, current_, next_, layer_, scratch_, catchUp_;
    const HumanoidClip* heaviest_ = nullptr;
    float transitionProgress_ = 0.0f;
    bool posedOnce_ = false;
    // The group this person is drawn as, looked up at the first pose; a group added later is not seen.
    engine::Ref<engine::RenderGroup> group_;
    bool groupLooked_ = false;
    float pending_ = 0.0f;
    bool needsPose();
};

} // namespace packages
