#include "engine/render/RenderGroup.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderService.h"

#include <glm/matrix.hpp>

namespace engine {

namespace {
// A learnt box is grown by this much on every side: a swinging arm reaching a little past where it was
// first seen does not grow the box again each frame.
constexpr float kSlack = 0.25f;
} // namespace

Bounds RenderGroup::worldBounds() const {
    return localBounds.transformed(transform().localToWorldMatrix());
}

void RenderGroup::include(const Bounds& world) {
    const Bounds local = world.transformed(glm::inverse(transform().localToWorldMatrix()));
    const glm::vec3 lo = local.min() - glm::vec3(kSlack), hi = local.max() + glm::vec3(kSlack);
    if (!hasLocalBounds()) {
        localBounds = Bounds::fromMinMax(lo, hi);
        return;
    }
    localBounds = Bounds::fromMinMax(glm::min(localBounds.min(), lo), glm::max(localBounds.max(), hi));
}

void RenderGroup::Awake() {
    Engine::current().ensureService<RenderService>().addGroup(*this);
}

void RenderGroup::OnDestroy() {
    if (auto* s = Engine::current().service<RenderService>()) s->removeGroup(*this);
}

} // namespace engine

using engine::RenderGroup;
DT_REGISTER(RenderGroup, engine::Behaviour) {
    c.property("isCulled", [](RenderGroup& g) { return g.isCulled(); });
    c.property("boundsCenter", [](RenderGroup& g) { return g.worldBounds().center; });
    c.property("boundsSize", [](RenderGroup& g) { return g.worldBounds().size(); });
}
