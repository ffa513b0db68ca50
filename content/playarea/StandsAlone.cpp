/*
 * Unparents its object at its world pose, then destroys only this component.
 */
#include "content/playarea/StandsAlone.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace content {

void StandsAlone::Start() {
    transform().setParent(nullptr, true);
    engine::destroy(this);
}

} // namespace content
