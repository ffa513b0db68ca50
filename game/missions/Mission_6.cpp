/*
 * Keeps one enemy alive at a time by spawning the first at scene start, then looking every two
 * seconds whether its reference has emptied.
 */
#include "game/missions/Mission_6.h"

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"

namespace game {

void Mission_6::Start() {
    startRoutine("EnemySpawn", EnemySpawn());
}

void Mission_6::spawn(bool asChild) {
    // Always one of four, whatever the template holds.
    const int i = engine::Random::range(0, 3);
    if (i >= static_cast<int>(points.size()) || !points[static_cast<std::size_t>(i)]) {
        engine::Debug::logWarning("Mission_6 on '" + gameObject().name() + "' has no spawn point " +
                                  std::to_string(i));
        // The reference stays empty here, so the routine's next pass draws a new index two seconds
        // later.
        return;
    }
    const engine::Transform& at = points[static_cast<std::size_t>(i)]->transform();
    // Only the first enemy becomes a child of this object; replacements get no parent.
    enemy = engine::instantiate(Enemy, at.position(), at.rotation(), asChild ? &transform() : nullptr);
}

engine::Routine Mission_6::EnemySpawn() {
    spawn(true);
    for (;;) {
        co_await engine::wait(2.0f);
        if (!enemy) spawn(false);
    }
}

} // namespace game

using game::Mission_6;
DT_REGISTER(Mission_6, engine::Behaviour) {
    DT_FIELDS(c, points, Enemy, enemy);
}
