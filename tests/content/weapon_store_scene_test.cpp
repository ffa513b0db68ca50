// The "WeaponStore" scene: its Back and Next buttons, tapped as a player taps them, go to the menu and
// to the loading scene; picking a weapon puts that model, and only that one, on the turning stand.
#include "PlayAreaFixture.h"
#include "content/shop/ShopStand.h"
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/shop/WeaponStore.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

class WeaponStoreScene : public content_test::PlayAreaFixture {
protected:
    void SetUp() override {
        PlayAreaFixture::SetUp();
        engine::Debug::setEcho(false);
        // The loading scene may be built elsewhere; where it is not, an empty one stands in for it.
        if (!engine::SceneManager::exists("Loading")) engine::SceneManager::registerScene("Loading", [] {});
        engine_->loadSceneNow("WeaponStore");
        frames(2);
    }
    void run(const std::string& line) {
        std::ostringstream out, err;
        engine::CommandRunner runner(out, err);
        std::istringstream in(line + "\n");
        EXPECT_EQ(runner.runScript(in), 0) << line << "\n" << out.str() << err.str();
    }
};

TEST_F(WeaponStoreScene, BackGoesToTheMenuAndNextToTheLoadingScene) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case c : {Case{"BackButton", "Splash"}, Case{"NextButton", "Loading"}}) {
        SCOPED_TRACE(c.button);
        engine_->loadSceneNow("WeaponStore");
        frames(2);
        ASSERT_NE(engine::GameObject::find(c.button), nullptr);
        run(std::string("tap \"") + c.button + "\"");
        frames(2);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), c.scene);
        EXPECT_EQ(engine::GameObject::find("WeaponStore"), nullptr);
    }
}

TEST_F(WeaponStoreScene, ThePickedWeaponAloneStandsOnTheTurningStand) {
    auto* stand = engine::GameObject::find("Studio")->getComponent<content::ShopStand>();
    ASSERT_NE(stand, nullptr);
    ASSERT_EQ(stand->models.size(), 5u);
    const char* entries[] = {"Entry KNIFE", "Entry PISTOL", "Entry AK-47", "Entry MACHINE GUN",
                             "Entry ROCKET LAUNCHER"};
    for (int picked : {3, 1, 4, 2, 0}) {
        SCOPED_TRACE(entries[picked]);
        run(std::string("tap \"") + entries[picked] + "\"");
        frames(1);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stand->models[i]->activeInHierarchy(), i == picked);
    }
    // The model turns with the stand.
    const glm::quat before = stand->models[0]->transform().rotation();
    frames(30);
    EXPECT_LT(std::abs(glm::dot(before, stand->models[0]->transform().rotation())), 0.999f);
}

} // namespace
