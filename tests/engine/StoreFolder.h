/*
 * Gives each test an empty folder of its own, made in SetUp and deleted in TearDown; derived
 * fixtures supply the name prefix and open the store there themselves.
 */
#pragma once
// A fresh data folder per test for the saved-progress store, removed afterwards with the store closed.
#include "engine/store/Prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace engine_test {

class StoreFolder : public ::testing::Test {
protected:
    explicit StoreFolder(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps runs in parallel processes from sharing a folder.
        dir_ = std::filesystem::temp_directory_path() /
               (prefix_ + std::string(test->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The store is closed first, so its files are not deleted while open.
        engine::Prefs::close();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path db() const { return dir_ / "progress.db"; }
    std::filesystem::path wal() const { return dir_ / "progress.db-wal"; }

    std::filesystem::path dir_;

private:
    std::string prefix_;
};

} // namespace engine_test
