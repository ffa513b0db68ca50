/*
 * Renames its object to objectName on waking; an empty objectName leaves the name as it was.
 */
#include "content/playarea/FixedName.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace content {

void FixedName::Awake() {
    if (!objectName.empty()) gameObject().setName(objectName);
}

} // namespace content

using content::FixedName;
DT_REGISTER(FixedName, engine::Behaviour) {
    DT_FIELDS(c, objectName);
}
