#pragma once
// The play scene with its navigation mesh built and the player on the open square, for tests of the
// people in the street: `spawn` puts a template's copy near the player.
#include "PlayAreaFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMesh.h"

#include <glm/vec3.hpp>

namespace content_test {

class StreetFixture : public PlayAreaFixture {
protected:
    engine::GameObject* player = nullptr;
    void open() {
        engine_->loadSceneNow("Playarea");
        for (int i = 0; i < 600 && !engine::NavMesh::current().isBuilt(); ++i)
            frames(1);
        ASSERT_TRUE(engine::NavMesh::current().isBuilt());
        player = engine::GameObject::findWithTag("Player");
        ASSERT_NE(player, nullptr);
        player->transform().setPosition({0.0f, -100.0f, -40.0f});
        frames(2);
    }
    engine::GameObject* spawn(const char* name, glm::vec3 offset) {
        return engine::instantiate(name, player->transform().position() + offset);
    }
};

} // namespace content_test
