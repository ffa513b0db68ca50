#pragma once
// What the play-scene tests share: a fresh data folder, a fake phone and an engine per test.
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace content_test {

class PlayAreaFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("downtown-content-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Prefs::open(dir_);
        engine::InputFeed::releaseAll();
        engine::AudioListener::setVolume(1.0f);
        packages::VehicleManager::driving = false;
        platform_ = std::make_unique<platform::Platform::Scope>();
        // Empty streets unless a test asks for people (settings().streetPeople before the scene loads):
        // a crowd would only slow the tests that are about something else.
        platform_->services().settings.streetPeople = 0;
        // No traffic either, unless asked for (settings().trafficVehicles).
        platform_->services().settings.trafficVehicles = 0;
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        platform_.reset();
        engine::InputFeed::releaseAll();
        engine::Prefs::close();
        std::filesystem::remove_all(dir_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame(kDt);
    }

    std::filesystem::path dir_;
    std::unique_ptr<platform::Platform::Scope> platform_;
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace content_test
