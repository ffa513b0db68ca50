/*
 * Records the positions and rotations of the player and the crate in Start, then teleports both
 * back in ResetPositions and snaps the follow cameras to match. Either reference may be unset and
 * is then skipped. Start has to run before a reset, or the objects go to the fields' initial
 * values.
 */
#include "content/sandbox/SandboxReset.h"

#include "content/sandbox/SandboxFollowCamera.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Saturating.h"
#include "engine/physics/Rigidbody.h"

namespace content {

void SandboxReset::Start() {
    if (player) {
        playerStart = player->position();
        playerStartRotation_ = player->rotation();
    }
    if (crate) {
        crateStart = crate->position();
        crateStartRotation_ = crate->rotation();
    }
}

namespace {
void place(engine::Transform& t, const glm::vec3& p, const glm::quat& r) {
    t.setPosition(p);
    t.setRotation(r);
    // A body keeps its momentum through a teleport unless told otherwise.
    if (auto* body = t.gameObject().getComponent<engine::Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
}
} // namespace

void SandboxReset::ResetPositions() {
    if (player) place(*player, playerStart, playerStartRotation_);
    if (crate) place(*crate, crateStart, crateStartRotation_);
    // Cameras come after the player, since Snap reads its target's position and heading at once.
    for (auto* cam : engine::Engine::current().findObjectsOfType<SandboxFollowCamera>())
        cam->Snap();
    // A plain increment would be undefined behaviour at the largest int.
    resets = engine::saturatingAdd(resets, 1);
    engine::Debug::log("sandbox reset");
}

} // namespace content

using content::SandboxReset;
DT_REGISTER(SandboxReset, engine::Behaviour) {
    DT_FIELDS(c, player, crate, playerStart, crateStart);
    DT_READ_ONLY(c, resets);
    DT_OPS(c, ResetPositions);
}
