/*
 * Records the local pose of every transform below the object in one flat list and writes it back
 * on request. The capture has to run while the body still stands, because standing up replays
 * whatever was recorded last.
 */
#include "game/vehicles/SeatedBody.h"

#include "engine/core/Registry.h"

namespace game {

void SeatedBody::captureStanding() {
    standing.clear();
    std::vector<engine::Transform*> stack{&transform()};
    // The object's own transform only seeds the walk and is not recorded, so restoring a pose
    // never moves the body as a whole.
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        for (engine::Transform* c : t->children()) {
            standing.push_back({c, c->localPosition(), c->localRotation()});
            stack.push_back(c);
        }
    }
}

void SeatedBody::standUp() {
    for (auto& part : hiddenParts)
        if (engine::GameObject* o = part.get()) o->setActive(true);
    // Emptied so that a second call has no parts left to switch on; the pose is simply applied
    // again.
    hiddenParts.clear();
    apply(standing);
}

std::vector<SeatedBody::BonePose> SeatedBody::currentPose() const {
    std::vector<BonePose> out;
    out.reserve(standing.size());
    for (const BonePose& b : standing)
        if (engine::Transform* t = b.bone.get()) out.push_back({t, t->localPosition(), t->localRotation()});
    // Bones that no longer exist are skipped, so the result can be shorter than `standing`.
    return out;
}

void SeatedBody::apply(const std::vector<BonePose>& pose) {
    for (const BonePose& b : pose)
        if (engine::Transform* t = b.bone.get()) {
            t->setLocalPosition(b.localPosition);
            t->setLocalRotation(b.localRotation);
        }
}

} // namespace game

using game::SeatedBody;
DT_REGISTER(SeatedBody, engine::Component) {
    DT_FIELDS(c, hiddenParts);
    c.property("standingBones", [](SeatedBody& s) { return static_cast<int>(s.standing.size()); });
}
