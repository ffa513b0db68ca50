#pragma once
// What the combat tests share: an engine per test, the store in a fresh temp folder, and small builders.
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/store/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace combat_test {

constexpr float kFrame = 0.02f; // one physics step per frame

class CombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("downtown-combat-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        engine::Prefs::open(dir_);
        engine::Debug::setEcho(false);
        engine::Random::seed(7);
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        engine::Prefs::close();
        std::filesystem::remove_all(dir_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame(kFrame);
    }
    engine::Engine& engine() { return *engine_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace combat_test
