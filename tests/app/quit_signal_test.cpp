// The real binary asked to stop: SIGINT and SIGTERM end a run at the next frame, even in the middle of
// a script's long `frames`, with the signal's exit code; a quit request (the close button's, the quit
// button's) ends it with 0. Either way the progress store is closed cleanly and keeps what was written.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class QuitSignal : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->name());
        for (char& ch : name)
            if (ch == '/') ch = '_';
        dir_ = fs::temp_directory_path() / ("downtown-quit-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (pid_ > 0) finish(0); // never leave a game running behind a failed check
        fs::remove_all(dir_);
    }

    fs::path script(const std::string& text) {
        const fs::path p = dir_ / ("script" + std::to_string(++scripts_) + ".cmd");
        std::ofstream(p) << text;
        return p;
    }
    fs::path data() const { return dir_ / "data"; }

    // Starts the binary with `args`, its output going to files in the test's folder.
    void start(std::vector<std::string> args) {
        args.insert(args.begin(), DOWNTOWN_BINARY);
        args.push_back("--data-dir");
        args.push_back(data().string());
        const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
        pid_ = ::fork();
        ASSERT_GE(pid_, 0) << "fork failed";
        if (pid_ == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    std::string out() const { return slurp(dir_ / "stdout"); }
    std::string err() const { return slurp(dir_ / "stderr"); }

    // Waits (bounded) until the game has printed `text`; false if it exited or took too long.
    bool waitForOutput(const std::string& text, std::chrono::seconds limit) {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            if (out().find(text) != std::string::npos) return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The exit code once the game ends within `seconds`; otherwise it is killed and the answer is empty.
    std::optional<int> finish(int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (true) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
            if (Clock::now() >= until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        if (!WIFEXITED(status)) return 1000 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return WEXITSTATUS(status);
    }

    // A store closed cleanly folds its write-ahead log into the file and removes it; a killed game
    // leaves it behind.
    bool storeClosedCleanly() const {
        return fs::exists(data() / "progress.db") && !fs::exists(data() / "progress.db-wal");
    }

    // What a later run reads of KEY.
    int laterRunVerdict(const std::string& expectation) {
        start({"--headless", "--exec", script(expectation + "\n").string()});
        return finish(60).value_or(-1);
    }

    static bool haveDisplay() {
        const char* display = std::getenv("DISPLAY");
        return display && *display;
    }

    fs::path dir_;
    pid_t pid_ = -1;
    int scripts_ = 0;
};

struct SignalCase {
    int signal;
    int exitCode;
    bool window;
};
void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << (c.signal == SIGINT ? "SIGINT" : "SIGTERM") << (c.window ? " in a window" : " headless");
}

class QuitSignalCase : public QuitSignal, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(QuitSignalCase, EndsALongScriptAtTheNextFrameKeepingWhatItWrote) {
    const SignalCase& c = GetParam();
    if (c.window && !haveDisplay()) {
        if (std::getenv("DOWNTOWN_REQUIRE_DISPLAY_TESTS")) FAIL() << "no display to open a window on";
        GTEST_SKIP() << "no display to open a window on";
    }
    std::vector<std::string> args = {
        "--exec", script("prefs set KEY 7\necho ready\nframes 10000000\necho never\n").string()};
    if (!c.window) args.insert(args.begin(), "--headless");
    start(args);
    ASSERT_TRUE(waitForOutput("ready\n", std::chrono::seconds(60))) << out() << err();

    ::kill(pid_, c.signal);
    const std::optional<int> code = finish(5);
    ASSERT_TRUE(code) << "still running 5 s after the signal (killed)\n" << err();
    EXPECT_EQ(*code, c.exitCode) << err();
    EXPECT_EQ(out(), "ready\n") << "the script stops where the signal found it";
    EXPECT_TRUE(storeClosedCleanly());
    EXPECT_EQ(laterRunVerdict("expect Prefs.KEY == 7"), 0) << out();
}

INSTANTIATE_TEST_SUITE_P(App, QuitSignalCase,
                         ::testing::Values(SignalCase{SIGTERM, 143, false}, SignalCase{SIGINT, 130, false},
                                           SignalCase{SIGTERM, 143, true}, SignalCase{SIGINT, 130, true}));

TEST_F(QuitSignal, EndsTheEndlessHeadlessRunWithItsExitCode) {
    start({"--headless", "--scene", "Sandbox"});
    // The store opens before anything else; a signal during start-up counts at the first frame.
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!fs::exists(data() / "progress.db") && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid_, SIGTERM);
    const std::optional<int> code = finish(5);
    ASSERT_TRUE(code) << "still running 5 s after the signal (killed)\n" << err();
    EXPECT_EQ(*code, 143) << err();
    EXPECT_TRUE(storeClosedCleanly());
}

TEST_F(QuitSignal, AQuitRequestEndsALongScriptWithZeroAndTheStoreClosed) {
    // The quit button asks the engine to quit, as the window's close button does.
    start({"--headless", "--exec",
           script("scene Splash\nprefs set KEY 9\ncall Splash.QuitBT\nframes 10000000\necho never\n")
               .string()});
    const std::optional<int> code = finish(60);
    ASSERT_TRUE(code) << "the quit request did not end the script (killed)\n" << err();
    EXPECT_EQ(*code, 0) << err();
    EXPECT_EQ(out().find("never"), std::string::npos) << out();
    EXPECT_TRUE(storeClosedCleanly());
    EXPECT_EQ(laterRunVerdict("expect Prefs.KEY == 9"), 0) << out();
}

} // namespace
