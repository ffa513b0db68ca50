// The real binary's command line: bad flags and bad scripts get one line naming the problem and exit 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// `code` is -1 when the shell itself did not exit normally.
struct Outcome {
    int code = -1;
    std::string out, err;
};

class DowntownBinary : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart; tests within one process
        // reuse the path, which TearDown has emptied.
        dir_ = fs::temp_directory_path() / ("downtown-app-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A file that cannot be opened reads as an empty string, not as a failure.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the binary is started.
        std::ofstream(p) << text;
        return p;
    }
    // The arguments are this test's own fixed words and temp paths, quoted for the shell.
    Outcome run(const std::string& args) {
        // Each run overwrites both files, so their contents are copied into the Outcome before the
        // next one.
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        const std::string cmd = std::string("'") + DOWNTOWN_BINARY + "' " + args + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
        // std::system gives a wait status, not the exit code: an exit with 2 typically arrives as
        // 512 and must be unpacked.
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    }
    // SetUp does not create this folder; the binary has to. It also keeps the runs away from a
    // player's real progress.
    std::string dataFlag() const { return "--data-dir '" + (dir_ / "data").string() + "'"; }

    fs::path dir_;
};

TEST_F(DowntownBinary, BadFlagsPrintOneLineAndExitTwo) {
    // Each pair is the arguments and the word the message must name. The last names the flag that
    // is missing, not the one given.
    const char* cases[][2] = {
        {"--bogus", "--bogus"},
        {"--seed abc", "--seed"},
        {"--frames -3", "--frames"},
        {"--frames", "--frames"},
        {"--width 10", "--width"},
        {"--exec /no/such/script.cmd", "--exec"},
        {"--scene Atlantis --headless --frames 1", "Atlantis"},
        {"--screenshot shot.png", "--frames"},
    };
    for (auto& [args, named] : cases) {
        SCOPED_TRACE(args);
        // The data flag follows, so the bare `--frames` case finds `--data-dir` where its number
        // should be.
        const Outcome o = run(std::string(args) + " " + dataFlag());
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(o.err.rfind("downtown: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(named), std::string::npos) << o.err;
    }
}

TEST_F(DowntownBinary, ScriptVerdictIsTheExitCode) {
    struct Case {
        const char* script;
        int code;
        const char* expectOut;
        const char* expectErr;
    };
    const Case cases[] = {
        {"echo fine\nexpect Time.timeScale == 1\n", 0, "fine\n", ""},
        {"expect Time.timeScale == 2\necho goes on\n", 1,
         "FAIL line 1: Time.timeScale == 2 (is 1)\ngoes on\n", ""},
        {"echo a\n\nteleport 3\n", 2, "", "ERROR line 3: unknown command 'teleport'\n"},
        {"echo a\nget Nowhere.x\necho b\n", 2, "a\n", "ERROR line 2: unknown target 'Nowhere'\n"},
        // A frame owing years of game time runs its cap of fixed steps and ends.
        {"scene Sandbox\nset Time.timeScale 100000000\nframes 1\necho done\n", 0, "done\n",
         "the game time beyond them is dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path script = write("case.cmd", c.script);
        const Outcome o = run("--headless --exec '" + script.string() + "' " + dataFlag());
        EXPECT_EQ(o.code, c.code);
        // Standard output is compared whole, so a stray log line there fails the case.
        EXPECT_EQ(o.out, c.expectOut);
        // The debug log also writes to standard error; the script's own verdict is the line that matters.
        if (*c.expectErr) {
            EXPECT_NE(o.err.find(c.expectErr), std::string::npos) << o.err;
        }
    }
}

TEST_F(DowntownBinary, HeadlessFramesRunAndExit) {
    const Outcome o = run("--headless --scene Sandbox --frames 30 " + dataFlag());
    EXPECT_EQ(o.code, 0) << o.err;
    // The store's presence shows that the run used the folder it was given.
    EXPECT_TRUE(fs::exists(dir_ / "data" / "progress.db"));
}

} // namespace
