#pragma once
// The props' shared meshes, built on first use and kept for the process's life, so every bench in the
// city draws the one bench mesh.
#include "content/city/kit/PropKind.h"
#include "content/city/kit/PropModel.h"

#include <map>
#include <utility>

namespace content::kit {

class PropLibrary {
public:
    static PropLibrary& shared();

    // `variant` picks among the plant looks (taken modulo kPlantVariants); other props have one look.
    const PropModel& prop(PropKind kind, int variant = 0);
    // Builds a prop afresh (what the cache holds), for tests and tools.
    static PropModel make(PropKind kind, int variant = 0);

private:
    std::map<std::pair<PropKind, int>, PropModel> cache_;
};

} // namespace content::kit
