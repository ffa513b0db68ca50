/*
 * Checks that readRegularFile returns a file's bytes only when the path leads to a regular file
 * within the size bound, and otherwise returns nothing. A table of cases drives it: each one makes
 * an entry in a temporary folder, then states the bytes and the part of the message it expects.
 * The folder is made before the test and removed after it.
 */
#include "engine/core/FileRead.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using engine::readRegularFile;

namespace {

class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and process id keep test processes that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("downtown-file-read-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST_F(FileReadTest, OnlyARegularFileWithinTheBoundIsRead) {
    constexpr std::size_t kBound = 64;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        // An empty file reads as an empty string and a missing one as nullopt; both come without a
        // message, so only this value tells them apart.
        std::optional<std::string> bytes; // what is read, if anything
        const char* error;                // a part of the message; empty for none
    };
    const Case cases[] = {
        {"a valid file", [](const fs::path& p) { writeFile(p, "{\"a\": 1}"); }, "{\"a\": 1}", ""},
        {"an empty file", [](const fs::path& p) { writeFile(p, ""); }, "", ""},
        {"a file exactly at the bound", [](const fs::path& p) { writeFile(p, std::string(kBound, 'x')); },
         std::string(kBound, 'x'), ""},
        {"a link to a valid file",
         [](const fs::path& p) {
             // The target's suffix keeps it clear of the numbered names used for the other cases.
             writeFile(p.string() + ".target", "linked");
             fs::create_symlink(p.string() + ".target", p);
         },
         "linked", ""},
        {"a missing file", [](const fs::path&) {}, std::nullopt, ""},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, std::nullopt,
         "is a directory, not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, std::nullopt,
         "is a character device, not a regular file"},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, std::nullopt,
         "is a named pipe, not a regular file"},
        {"a file one byte too large", [](const fs::path& p) { writeFile(p, std::string(kBound + 1, 'x')); },
         std::nullopt, "is 65 bytes, more than the 64 allowed"},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, std::nullopt,
         "is a link to nothing"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = dir / ("file" + std::to_string(n++));
        c.make(p);
        // Starts non-empty, so the cases that expect no message prove that the call clears the
        // string.
        std::string error = "left over";
        const auto read = readRegularFile(p, kBound, error);
        EXPECT_EQ(read, c.bytes);
        if (*c.error)
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
    }
}

} // namespace
