/*
 * Turns the animator's layers into one pose and writes it to the bones' transforms. LateUpdate()
 * asks needsPose() whether this frame is worth it, then evaluate() samples each layer through
 * sampleState(), mixes in a transition's target and lays the result over the layers below. The
 * tracks keep blended gaits' phases and transition times between calls, so each evaluate() moves
 * them on and is not a mere query. setup() has to come first, as it gives the motions, the bones
 * and the scale.
 */
#include "packages/character/HumanoidPose.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/RenderGroup.h"
#include "engine/render/RenderService.h"

#include <algorithm>
#include <cmath>

namespace packages {
namespace {

// Depth first, so a match deep under an earlier child comes before a later child of that name. The
// starting transform itself is not tested; nullptr means no descendant matched.
engine::Transform* findBelow(engine::Transform& t, std::string_view name) {
    for (engine::Transform* c : t.children()) {
        if (c->gameObject().name() == name) return c;
        if (engine::Transform* found = findBelow(*c, name)) return found;
    }
    return nullptr;
}

} // namespace

void HumanoidPose::Awake() {
    if (!animator) animator = gameObject().getComponent<engine::Animator>();
}

void HumanoidPose::setup(const HumanoidSkeleton& skeleton, std::shared_ptr<const HumanoidMotionSet> motions) {
    skeleton_ = skeleton;
    motions_ = std::move(motions);
    // Clips are baked at the standard height, so their distances are multiplied by this: 1.40 m
    // against 1.75 m gives 0.8.
    scale_ = skeleton.build.height / HumanoidSkeleton::kStandardHeight;
    // A bone that is not found stays null, and apply() passes over it.
    for (int i = 0; i < kHumanoidBoneCount; ++i)
        bones_[static_cast<std::size_t>(i)] = findBelow(transform(), HumanoidSkeleton::name(i));
    if (!animator) animator = gameObject().getComponent<engine::Animator>();
}

float HumanoidPose::transitionSeconds(int layer, const std::string& from, const std::string& to) const {
    const engine::Animator* a = animator.get();
    if (a && a->controller() && layer < static_cast<int>(a->controller()->layers().size())) {
        const auto& desc = a->controller()->layers()[static_cast<std::size_t>(layer)];
        // The first transition in the list that fits decides, whether it names the state being
        // left or any state.
        for (const engine::AnimatorTransition& t : desc.transitions)
            if (t.to == to && (t.from == from || t.from == engine::AnimatorController::kAnyState))
                return t.duration;
    }
    return 0.25f; // a cross-fade asked for in code
}

// A lone clip follows the animator's own time and leaves `phase` alone. A blend of clips samples
// at `phase` and only then moves it on by `seconds`, so a changing parameter shifts the mix
// without making the cycle jump.
bool HumanoidPose::sampleState(int layer, const engine::AnimatorStateInfo& state, float& phase, float seconds,
                               HumanoidBonePose& out, const HumanoidClip** heaviest) {
    const HumanoidMotion* m = motions_->find(layer, state.name);
    if (!m) return false;
    const bool mirrored = !m->mirrorWhenNegative.empty() && animator->getFloat(m->mirrorWhenNegative) < 0.0f;
    if (m->parameter.empty() || m->clips.size() == 1) {
        const HumanoidClip& clip = *m->clips.front().clip;
        clip.samplePhase(state.normalizedTime, out);
        if (mirrored) out.mirror();
        if (heaviest) *heaviest = &clip;
        return true;
    }
    const float x = animator->getFloat(m->parameter);
    std::size_t i = 0;
    // Finds the pair of clips round x. With thresholds 0, 2 and 5, x = 3 moves i to 1 and f
    // becomes 1/3; x = 9 stays with the last pair and f is held at 1.
    while (i + 2 < m->clips.size() && x > m->clips[i + 1].threshold)
        ++i;
    const HumanoidMotion::Entry &a = m->clips[i], &b = m->clips[i + 1];
    const float span = b.threshold - a.threshold;
    // Equal thresholds would divide by zero, so the earlier clip plays alone.
    const float f = span > 0.0f ? std::clamp((x - a.threshold) / span, 0.0f, 1.0f) : 0.0f;
    a.clip->samplePhase(phase, out);
    if (f > 0.0f) {
        b.clip->samplePhase(phase, scratch_);
        HumanoidBonePose::blend(out, scratch_, f, out);
    }
    if (mirrored) out.mirror();
    if (heaviest) *heaviest = f < 0.5f ? a.clip.get() : b.clip.get();
    // The cycle runs at the clips' own pace, or at the one that keeps the planted foot where it is.
    const float length = a.clip->length() + (b.clip->length() - a.clip->length()) * f;
    const float stride =
        (a.clip->strideLength() + (b.clip->strideLength() - a.clip->strideLength()) * f) * scale_;
    // Speed over stride is cycles a second: 3 m/s with a stride of 1.5 m runs 2 cycles a second.
    // Strides up to 0.05 m, as of clips in place, would make the rate explode, so those keep the
    // clips' own length.
    const float rate = groundSpeed >= 0.0f && stride > 0.05f ? groundSpeed / stride : 1.0f / length;
    phase += seconds * rate;
    phase -= std::floor(phase);
    return true;
}

void HumanoidPose::evaluate(float seconds, HumanoidBonePose& out) {
    // Starts from the rest rotations, which is also the answer when there is no animator or motion
    // set.
    out = HumanoidBonePose();
    heaviest_ = nullptr;
    transitionProgress_ = 0.0f;
    engine::Animator* a = animator.get();
    if (!a || !motions_) return;
    const int layers = a->layerCount();
    if (static_cast<int>(tracks_.size()) < layers) tracks_.resize(static_cast<std::size_t>(layers));
    for (int l = 0; l < layers; ++l) {
        // The base layer counts in full whatever weight the animator gives it.
        const float weight = l == 0 ? 1.0f : a->getLayerWeight(l);
        // A layer without weight is not stepped either, so its phases wait until it shows again.
        if (weight <= 0.0f) continue;
        LayerTrack& track = tracks_[static_cast<std::size_t>(l)];
        const engine::AnimatorStateInfo current = a->getCurrentStateInfo(l);
        const bool blending = a->isInTransition(l);
        if (!blending && !track.to.empty()) {
            // The transition ended: the state it went to carries on from where its cycle was.
            if (current.name == track.to) track.phase[0] = track.phase[1];
            track.to.clear();
        }
        engine::AnimatorStateInfo next;
        if (blending) {
            next = a->getNextStateInfo(l);
            // Also true when a transition is redirected midway: its time starts again from 0
            // towards the new state.
            if (track.to != next.name) {
                track.to = next.name;
                track.elapsed = 0.0f;
                track.duration = transitionSeconds(l, current.name, next.name);
                track.phase[1] = track.phase[0]; // gait into gait keeps step
            }
            track.elapsed += seconds * a->speed;
        }
        const HumanoidClip* heaviestNow = nullptr;
        const HumanoidClip* heaviestNext = nullptr;
        // `cover` is the share of the layer that has a motion at all, and it later scales the
        // layer's weight.
        float cover = sampleState(l, current, track.phase[0], seconds, current_, &heaviestNow) ? 1.0f : 0.0f;
        HumanoidBonePose* result = &current_;
        if (blending) {
            const float t =
                track.duration > 0.0f ? std::clamp(track.elapsed / track.duration, 0.0f, 1.0f) : 1.0f;
            const bool hasNext = sampleState(l, next, track.phase[1], seconds, next_, &heaviestNext);
            if (cover > 0.0f && hasNext)
                HumanoidBonePose::blend(current_, next_, t, layer_), result = &layer_;
            else if (hasNext)
                result = &next_;
            // At t = 0.25, a motion on both sides covers 1, only the old state 0.75 and only the
            // new one 0.25, so a layer fades in or out when one side has none.
            cover = cover * (1.0f - t) + (hasNext ? t : 0.0f);
            if (l == 0) {
                transitionProgress_ = t;
                if (t >= 0.5f && heaviestNext) heaviestNow = heaviestNext;
            }
        }
        if (l == 0) heaviest_ = heaviestNow;
        if (cover <= 0.0f) continue;
        // A fully covered base replaces the pose outright; a partly covered one is laid over the
        // rest pose.
        if (l == 0 && cover >= 1.0f)
            out = *result;
        else
            out.overlay(*result, motions_->maskOf(l), weight * cover);
    }
    // Leaning into a turn: the spine rolls towards it and the head looks round.
    if (!motions_->leanParameter().empty() && a->hasParameter(motions_->leanParameter())) {
        const float turn = std::clamp(a->getFloat(motions_->leanParameter()), -1.0f, 1.0f);
        if (turn != 0.0f) {
            auto& spine = out.rotation[static_cast<std::size_t>(HumanoidBone::Spine)];
            auto& head = out.rotation[static_cast<std::size_t>(HumanoidBone::Head)];
            // Multiplied on the right, so the lean is about the bone's own axes, on top of what
            // the clips did: 10 degrees at a turn of 0.5 rolls the spine by -5.
            spine = spine * glm::angleAxis(glm::radians(-motions_->leanSpine() * turn), glm::vec3(0, 0, 1));
            head = head * glm::angleAxis(glm::radians(motions_->leanHead() * turn), glm::vec3(0, 1, 0));
        }
    }
    out.normalize();
}

void HumanoidPose::apply(const HumanoidBonePose& pose) {
    // LateUpdate() passes pose_ itself, which needs no copy.
    if (&pose != &pose_) pose_ = pose;
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (engine::Transform* t = bones_[i].get()) t->setLocalRotation(pose.rotation[i]);
    // Only the hips are moved. Their rest position is already in the person's size, so just the
    // offset is scaled.
    if (engine::Transform* hips = bones_[0].get())
        hips->setLocalPosition(skeleton_.bones[0].restPosition + pose.hipsOffset * scale_);
}

bool HumanoidPose::needsPose() {
    // The first pose is made wherever the person stands, so the bones do not wait to be seen
    // before leaving their initial state.
    if (!posedOnce_) return true;
    if (!groupLooked_) {
        group_ = gameObject().getComponent<engine::RenderGroup>();
        groupLooked_ = true;
    }
    const engine::RenderGroup* group = group_.get();
    // Without an active group and its bounds there is nothing to test against the views, so the
    // person is posed each frame.
    if (!group || !group->isActiveAndEnabled() || !group->hasLocalBounds()) return true;
    auto* render = engine::Engine::current().service<engine::RenderService>();
    if (!render) return true;
    const float distance = render->distanceToNearestEye(transform().position());
    // Near the player a blow, a grab or an aim needs the limbs where they are, seen or not.
    if (distance < kAlwaysPosed) return true;
    // A margin round the body, so that someone stepping into view is posed before the first frame shows
    // them.
    engine::Bounds box = group->worldBounds();
    box.extents += glm::vec3(1.0f);
    // A group with no layer bits is tested with all bits set.
    if (!render->mayBeDrawn(box, group->layerBits() ? group->layerBits() : -1)) return false;
    if (distance < kFullRate) return true;
    const long every = distance < kHalfRate ? 2 : 4;
    // Spread over the frames, so the far crowd is not posed all in the same one.
    return (engine::Time::frameCount() + static_cast<long>(creationIndex() % 4)) % every == 0;
}

void HumanoidPose::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    pending_ += dt;
    if (!needsPose()) return;
    // A pose shows where the cycles were before this frame's step: the frames not posed are stepped
    // over first, so the pose shown is the one a person posed every frame would show.
    if (pending_ > dt) evaluate(pending_ - dt, catchUp_);
    evaluate(dt, pose_);
    pending_ = 0.0f;
    posedOnce_ = true;
    apply(pose_);
}

const std::string& HumanoidPose::clipName() const {
    // Static, since a reference is returned even when no clip is playing.
    static const std::string none;
    return heaviest_ ? heaviest_->name() : none;
}

float HumanoidPose::strideSpeed(std::string_view clip) const {
    // An unknown clip or a missing motion set gives 0, the same as a clip in place.
    const HumanoidClip* c = motions_ ? motions_->clip(clip) : nullptr;
    return c ? c->strideSpeed() * scale_ : 0.0f;
}

} // namespace packages

using packages::HumanoidPose;
DT_REGISTER(HumanoidPose, engine::Behaviour) {
    DT_FIELDS(c, animator, groundSpeed);
    c.property("clip", [](HumanoidPose& p) { return p.clipName(); });
    c.property("transition", [](HumanoidPose& p) { return p.transitionProgress(); });
    c.property("height", [](HumanoidPose& p) { return p.skeleton().build.height; });
}
