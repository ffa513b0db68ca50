#pragma once
// On a vehicle's own driver: what sitting at the wheel changed about the body, kept so that throwing him
// out can undo it. The parts nobody sees under the dashboard are put away, and the bones are bent into
// the seat; `standUp` shows the parts again and puts every bone back where it stands on its feet.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace game {

class SeatedBody : public engine::Component {
public:
    struct BonePose {
        engine::Ref<engine::Transform> bone;
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    std::vector<engine::Ref<engine::GameObject>> hiddenParts; // put away while he sits
    std::vector<BonePose> standing;                           // each bone as it is on his feet

    // Records the bones below this object as they are now: his standing pose.
    void captureStanding();
    // The parts shown again and the bones as they stand.
    void standUp();
    // The same bones as they are now, and put back so.
    std::vector<BonePose> currentPose() const;
    static void apply(const std::vector<BonePose>& pose);
};

} // namespace game
