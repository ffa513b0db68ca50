// Two copies of the real binary on one data folder: the second says so on one line and exits 3 before
// it plays, so that no write of either is lost; once the first has gone, the folder is free again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SecondCopy : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("downtown-second-copy-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override {
        if (first_ > 0) {
            ::kill(first_, SIGKILL);
            ::waitpid(first_, nullptr, 0);
        }
        fs::remove_all(dir_);
    }

    // The first copy, playing on with no end until it is told to stop.
    void startFirst() {
        first_ = ::fork();
        ASSERT_NE(first_, -1);
        if (first_ == 0) {
            const int out = ::open((dir_ / "first.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(DOWNTOWN_BINARY, DOWNTOWN_BINARY, "--headless", "--data-dir", (dir_ / "data").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    // Whether some process holds the folder, asked the way a copy of the game asks.
    bool folderHeld() const {
        const int fd = ::open((dir_ / "data" / "downtown.lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return held;
    }
    struct Outcome {
        int code = -1;
        std::string err;
    };
    Outcome runSecond() {
        const fs::path err = dir_ / "second.err";
        const std::string cmd = std::string("'") + DOWNTOWN_BINARY + "' --headless --frames 1 --data-dir '" +
                                (dir_ / "data").string() + "' >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(err)};
    }

    fs::path dir_;
    pid_t first_ = -1;
};

TEST_F(SecondCopy, RefusesToStartAndTheFolderIsFreeOnceTheFirstHasGone) {
    startFirst();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!folderHeld() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(folderHeld()) << slurp(dir_ / "first.log");

    const Outcome second = runSecond();
    EXPECT_EQ(second.code, 3) << second.err;
    const std::string line =
        "downtown: another copy of the game is using the data folder " + (dir_ / "data").string();
    EXPECT_NE(second.err.find(line), std::string::npos) << second.err;

    ASSERT_EQ(::kill(first_, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(first_, &status, 0), first_);
    first_ = -1;
    // Told to stop, the first copy ends its run cleanly, with the code a terminated run exits with.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << slurp(dir_ / "first.log");

    const Outcome again = runSecond();
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.err.find("another copy"), std::string::npos) << again.err;
}

} // namespace
