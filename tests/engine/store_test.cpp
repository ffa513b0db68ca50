/*
 * Checks that saved progress survives what can happen to its file: reopening, a second process, a
 * kill during a burst of writes, damage, a lock held elsewhere and a path that cannot be used.
 * Most tests write through a ProgressStore, then open the same file again and compare, so a value
 * held only in memory does not pass. Tests that look at the log note the length of Debug::lines()
 * first and search only from there, because the log is shared by the process. SqlDatabase plays
 * the outsider that reads, prepares or locks the file. The last tests cover Prefs, whose open
 * store is also process-wide, and the environment variables that choose its folder.
 */
#include "engine/core/Debug.h"
#include "engine/store/Prefs.h"

#include "engine/store/ProgressStore.h"
#include "engine/store/SqlDatabase.h"
#include "tests/engine/StoreFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace fs = std::filesystem;
using engine::Debug;
using engine::Prefs;
using engine::ProgressStore;
using engine::SqlDatabase;

namespace {

// A file that cannot be opened reads as an empty string and raises no failure, so a caller that
// needs real content has to check for that itself.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the next reader sees all the bytes.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// Sets or unsets an environment variable for one scope.
class EnvVar {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the object; the tests
    // pass string literals.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before set() runs, because the pointer from getenv
        // may stop being valid once the variable changes.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    // A variable that was unset before is unset again and not left as "". The two are different
    // inputs for the data folder tests.
    ~EnvVar() { set(old_); }

private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

class StoreTest : public engine_test::StoreFolder {
protected:
    StoreTest() : StoreFolder("downtown-store-") {}

    // Moved-aside copies of a damaged store, without SQLite's companion files.
    std::set<fs::path> asideFiles() const {
        // Looks only at the top level of the folder and reads it anew on each call, so the sets
        // taken before and after an action can be compared to find the file it added.
        std::set<fs::path> out;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            const bool companion =
                name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            if (name.starts_with("progress.db.damaged-") && !companion) out.insert(entry.path());
        }
        return out;
    }
};

// Takes the log length noted before the action, so errors logged earlier do not count. With
// nothing logged since, the loop does not run and the answer is false.
bool errorSince(std::size_t from) {
    const auto& lines = Debug::lines();
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].level == engine::LogLevel::Error) return true;
    return false;
}

TEST_F(StoreTest, ValuesReadBackAsWrittenAndAfterReopening) {
    // All the writes run on one store before the first check, so a row states what its key holds
    // at the end. The "Level" row also sets "level" to 9, and the "other case" row writes nothing
    // and reads that 9.
    struct Case {
        const char* what;
        std::function<void(ProgressStore&)> write;
        const char* key;
        bool has;
        // A key last written as a float is expected to read as 0 through getInt, even when it is
        // whole: 3.0f gives 0. The other direction converts, so an int 7 reads as 7.0f.
        int asInt;
        float asFloat;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"missing key", [](ProgressStore&) {}, "Never", false, 0, 0.0f},
        {"zero", [](ProgressStore& s) { s.setInt("Zero", 0); }, "Zero", true, 0, 0.0f},
        {"negative", [](ProgressStore& s) { s.setInt("Negative", -42); }, "Negative", true, -42, -42.0f},
        {"int min", [](ProgressStore& s) { s.setInt("Min", INT_MIN); }, "Min", true, INT_MIN, float(INT_MIN)},
        {"int max", [](ProgressStore& s) { s.setInt("Max", INT_MAX); }, "Max", true, INT_MAX, float(INT_MAX)},
        {"overwritten int",
         [](ProgressStore& s) { s.setInt("Again", 4), s.setInt("Again", 4), s.setInt("Again", 5); }, "Again",
         true, 5, 5.0f},
        {"fraction", [](ProgressStore& s) { s.setFloat("Fraction", 0.1f); }, "Fraction", true, 0, 0.1f},
        {"large float", [](ProgressStore& s) { s.setFloat("Large", -3.4e38f); }, "Large", true, 0, -3.4e38f},
        {"tiny float", [](ProgressStore& s) { s.setFloat("Tiny", std::numeric_limits<float>::denorm_min()); },
         "Tiny", true, 0, std::numeric_limits<float>::denorm_min()},
        {"whole float stays a float", [](ProgressStore& s) { s.setFloat("Whole", 3.0f); }, "Whole", true, 0,
         3.0f},
        {"int replaces float", [](ProgressStore& s) { s.setFloat("Mixed", 2.5f), s.setInt("Mixed", 7); },
         "Mixed", true, 7, 7.0f},
        {"equal float replaces int", [](ProgressStore& s) { s.setInt("Same", 3), s.setFloat("Same", 3.0f); },
         "Same", true, 0, 3.0f},
        {"NaN keeps the old value",
         [&](ProgressStore& s) { s.setFloat("Nan", 1.5f), s.setFloat("Nan", nan); }, "Nan", true, 0, 1.5f},
        {"keys are case-sensitive", [](ProgressStore& s) { s.setInt("Level", 5), s.setInt("level", 9); },
         "Level", true, 5, 5.0f},
        {"other case", [](ProgressStore&) {}, "level", true, 9, 9.0f},
        {"unwritten case", [](ProgressStore&) {}, "LEVEL", false, 0, 0.0f},
        {"empty key", [](ProgressStore& s) { s.setInt("", 11); }, "", true, 11, 11.0f},
    };
    auto check = [&](const ProgressStore& s, const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + when);
            EXPECT_EQ(s.hasKey(c.key), c.has);
            EXPECT_EQ(s.getInt(c.key), c.asInt);
            // Exact equality on purpose: with a tolerance, denorm_min() stored as 0 would still
            // pass.
            EXPECT_EQ(s.getFloat(c.key), c.asFloat);
        }
    };
    // Expected in byte order, so the empty key comes first and "level" follows "Zero". "Never" and
    // "LEVEL" are missing because asking for a key must not create it.
    const std::vector<std::string> keys = {"",     "Again", "Fraction", "Large", "Level",
                                           "Max",  "Min",   "Mixed",    "Nan",   "Negative",
                                           "Same", "Tiny",  "Whole",    "Zero",  "level"};
    {
        // The block ends this store before the file is opened again below, so the second check
        // depends on what reached the file.
        ProgressStore s(db());
        ASSERT_TRUE(s.persistent());
        for (const Case& c : cases)
            c.write(s);
        check(s, "same store");
        EXPECT_EQ(s.keys(), keys);
    }
    ProgressStore reopened(db());
    check(reopened, "reopened");
    EXPECT_EQ(reopened.keys(), keys);

    reopened.deleteAll();
    EXPECT_TRUE(reopened.keys().empty());
    EXPECT_FALSE(reopened.hasKey("Level"));
    EXPECT_EQ(reopened.getInt("Max"), 0);
}

TEST_F(StoreTest, ValuesWrittenByAnotherProcessAreRead) {
    // Fork while this process has no store of its own open on the file: an SQLite connection must
    // not be carried across a fork.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        {
            // The inner block destroys the store before _exit, which runs no destructors. _exit
            // also keeps the child from going on with the rest of the test run.
            ProgressStore s(db());
            s.setInt("Mission", 21);
            s.setInt("Total_Money", 1234);
            s.setFloat("TotalDriveKM", 12.5f);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ProgressStore s(db());
    EXPECT_EQ(s.getInt("Mission"), 21);
    EXPECT_EQ(s.getInt("Total_Money"), 1234);
    EXPECT_EQ(s.getFloat("TotalDriveKM"), 12.5f);
}

// Reads whole ints from the pipe, waiting up to `wait` for the first; returns false at end of input.
bool readReports(int fd, std::string& pending, int& last, std::chrono::milliseconds wait) {
    pollfd p{fd, POLLIN, 0};
    // A timeout returns true as well, since it only means that nothing has come yet. A caller
    // looping until false therefore relies on the write end being closed at some point.
    if (::poll(&p, 1, int(wait.count())) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, std::size_t(n));
    // A read may stop in the middle of a number. With four-byte ints, 10 bytes give two numbers
    // and leave 2 bytes in pending for the next call. Only the newest number is kept in last.
    while (pending.size() >= sizeof(int)) {
        std::memcpy(&last, pending.data(), sizeof(int));
        pending.erase(0, sizeof(int));
    }
    return true;
}

TEST_F(StoreTest, WriteThatReturnedSurvivesKill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(fds[0]);
        ProgressStore s(db());
        for (int i = 1; i <= 100000; ++i) {
            // The number is reported only after setInt has returned, so whatever the parent reads
            // is a lower bound for what the file must hold. When the pipe is full, the child waits
            // here until the parent reads.
            s.setInt("k", i);
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(fds[1]);

    // Let the child get well into the burst, then kill it between two arbitrary instructions.
    int last = 0;
    std::string pending;
    // Bounds the wait on a slow machine. The kill then comes after fewer than 1000 reports, and
    // the test still means something as long as one arrived, which is checked below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (last < 1000 && std::chrono::steady_clock::now() < deadline)
        if (!readReports(fds[0], pending, last, std::chrono::milliseconds(100))) break;
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Once the child is gone no write end of the pipe is open, as the parent has closed its own.
    // Without that the draining loop below would never meet the end of input.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Reports already in the pipe were writes that had returned too.
    while (readReports(fds[0], pending, last, std::chrono::milliseconds(1000))) {
    }
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before it was killed";
    ASSERT_GT(last, 0);

    const std::size_t from = Debug::lines().size();
    ProgressStore s(db());
    EXPECT_TRUE(s.persistent());
    EXPECT_FALSE(errorSince(from));
    // The write after the last report may or may not have committed when the kill landed.
    const int stored = s.getInt("k");
    // If last is 1500, the file may hold 1500, or 1501 when the kill fell between the commit and
    // the report. 1499 would mean that a write which had returned was lost.
    EXPECT_GE(stored, last);
    EXPECT_LE(stored, last + 1);
}

TEST_F(StoreTest, DamagedFileIsMovedAsideAndReplacedByAFreshStore) {
    auto validStore = [&] {
        // Starts from no file, because the case before leaves a working store at the same path.
        // The new store is destroyed when the lambda ends, before the caller changes the bytes.
        fs::remove(db());
        ProgressStore s(db());
        // Enough rows to span many pages, so that cutting the file loses some.
        for (int i = 0; i < 2000; ++i)
            s.setInt("Key number " + std::to_string(i), i);
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"garbage bytes",
         [&] {
             // The fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& b : bytes)
                 b = char(random());
             writeBytes(db(), bytes);
         }},
        {"garbled header",
         [&] {
             validStore();
             std::string bytes = readBytes(db());
             // An SQLite file begins with a 16-byte header string. The replacement is also 16
             // bytes long, so the rest of the database stays where it was and only the header is
             // wrong.
             bytes.replace(0, 16, "Not a database!!");
             writeBytes(db(), bytes);
         }},
        {"truncated",
         [&] {
             validStore();
             const auto size = fs::file_size(db());
             // The start of the file is left intact, so the header still looks right and the
             // damage lies in the missing pages.
             fs::resize_file(db(), size / 2);
         }},
        // Run twice in the same second: the second copy must get a name of its own.
        {"garbage again", [&] { writeBytes(db(), std::string(5000, '\x5a')); }},
    };

    // Holds each moved-aside copy with its bytes across all the cases, so a later case that
    // overwrote or changed an earlier copy would be noticed.
    std::map<fs::path, std::string> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        // Taken before the store is opened, because opening replaces the file at this path.
        const std::string damaged = readBytes(db());
        const std::set<fs::path> before = asideFiles();
        const std::size_t from = Debug::lines().size();
        {
            ProgressStore s(db());
            EXPECT_TRUE(s.persistent());
            EXPECT_TRUE(s.keys().empty());
            s.setInt("Mission", 3);
            EXPECT_EQ(s.getInt("Mission"), 3);
        }
        const std::set<fs::path> after = asideFiles();
        ASSERT_EQ(after.size(), before.size() + 1);
        fs::path aside;
        for (const fs::path& p : after)
            if (!before.count(p)) aside = p;
        EXPECT_EQ(readBytes(aside), damaged);
        EXPECT_TRUE(Debug::contains(aside.string(), from));
        EXPECT_TRUE(Debug::contains(db().string(), from));
        kept[aside] = damaged;

        const std::size_t second = Debug::lines().size();
        // The replacement must be an ordinary store: opening it again keeps its value, logs no
        // error and moves nothing aside.
        ProgressStore reopened(db());
        EXPECT_EQ(reopened.getInt("Mission"), 3);
        EXPECT_FALSE(errorSince(second));
        EXPECT_EQ(asideFiles(), after);
        for (const auto& [file, bytes] : kept)
            EXPECT_EQ(readBytes(file), bytes) << file;
    }
}

TEST_F(StoreTest, StoreThatCannotBeUsedRunsInMemoryAndLeavesTheFileAlone) {
    struct Case {
        const char* what;
        fs::path untouched; // must hold the same bytes afterwards
        fs::path file;      // where the store is opened
        std::function<void()> prepare;
    };
    // A plain file standing where the path needs a folder, so progress.db can neither be found nor
    // created below it.
    const fs::path blocker = dir_ / "blocker";
    const fs::path newer = dir_ / "newer" / "progress.db";
    const Case cases[] = {
        {"folder is a file", blocker, blocker / "progress.db", [&] { writeBytes(blocker, "not a folder"); }},
        {"written by a newer build", newer, newer,
         [&] {
             fs::create_directories(newer.parent_path());
             SqlDatabase raw(newer);
             // The database is sound, but it has a higher user_version and a column the store does
             // not know. It must be left alone and not treated as damaged.
             ASSERT_TRUE(raw.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value, extra); "
                                  "INSERT INTO prefs VALUES('Mission', 20, 'x'); PRAGMA user_version=2"))
                 << raw.error();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const std::string original = readBytes(c.untouched);
        // An ASSERT inside prepare leaves only that lambda, so a failed preparation is caught
        // here. Otherwise two empty reads would compare as equal at the end.
        ASSERT_FALSE(original.empty());
        const std::size_t from = Debug::lines().size();
        {
            ProgressStore s(c.file);
            EXPECT_FALSE(s.persistent());
            EXPECT_TRUE(Debug::contains("progress will not be kept", from));
            EXPECT_TRUE(Debug::contains(c.file.string(), from));
            EXPECT_EQ(s.getInt("Mission"), 0);
            s.setInt("Mission", 4);
            EXPECT_EQ(s.getInt("Mission"), 4);
            // The value just set lives only in memory; an explicit checkpoint must not carry it
            // into the file either.
            s.checkpoint();
        }
        EXPECT_EQ(readBytes(c.untouched), original);
        EXPECT_TRUE(asideFiles().empty());
    }
}

TEST_F(StoreTest, WriteThatCannotGetTheFileIsLoggedOnceReadBackAndSavedWithTheNext) {
    ProgressStore s(db());
    s.setInt("Mission", 2);

    // Another process (a second copy of the game, a tool) holding the write lock.
    auto other = std::make_unique<SqlDatabase>(db());
    ASSERT_TRUE(other->exec("BEGIN EXCLUSIVE")) << other->error();
    const std::size_t from = Debug::lines().size();
    // Both writes are refused while the lock is held, but only one message is expected for them.
    s.setInt("Mission", 3);
    s.setInt("Mission", 4);
    std::size_t failures = 0;
    for (std::size_t i = from; i < Debug::lines().size(); ++i)
        failures += Debug::lines()[i].text.find("Could not save \"Mission\"") != std::string::npos;
    EXPECT_EQ(failures, 1u);
    // The session sees what it wrote; the file keeps what it had until a write gets through.
    EXPECT_EQ(s.getInt("Mission"), 4);
    // Read through the connection that holds the lock, so this is the content of the file and not
    // what the session remembers.
    EXPECT_EQ(other->rows("SELECT value FROM prefs WHERE key = 'Mission'"),
              (std::vector<std::vector<std::string>>{{"2"}}));
    EXPECT_FALSE(s.takeNotice()) << "a lock held for a moment is not the player's concern";
    EXPECT_TRUE(other->exec("ROLLBACK")) << other->error();
    other.reset();

    // A write to another key is enough to carry the refused "Mission" value into the file.
    s.setInt("Total_Money", 900);
    EXPECT_EQ(s.getInt("Mission"), 4);
    // The first store is still open, so what the second one finds was saved by the write itself
    // and not by closing.
    ProgressStore reopened(db());
    EXPECT_EQ(reopened.getInt("Mission"), 4) << "the refused write was saved with the next one";
    EXPECT_EQ(reopened.getInt("Total_Money"), 900);
}

TEST_F(StoreTest, SqlDatabaseReadsWhatTheStoreWroteAndNamesWhatFails) {
    {
        ProgressStore s(db());
        s.setInt("Mission", 7);
        s.setInt("Total_Money", 500);
    }
    SqlDatabase sql(db());
    ASSERT_TRUE(sql.ok()) << sql.error();
    const std::vector<std::vector<std::string>> saved = {{"Mission", "7"}, {"Total_Money", "500"}};
    EXPECT_EQ(sql.rows("SELECT key, value FROM prefs ORDER BY key"), saved);
    // NULL comes back as an empty string, so a caller of rows() cannot tell it from empty text.
    const std::vector<std::vector<std::string>> nullAndText = {{"", "x"}};
    EXPECT_EQ(sql.rows("SELECT NULL, 'x'"), nullAndText);
    // SQL that holds only a comment counts as success with no rows, so error() has to stay empty.
    EXPECT_TRUE(sql.rows("  -- nothing to run").empty());
    EXPECT_EQ(sql.error(), "");

    EXPECT_FALSE(sql.exec("INSERT INTO nowhere VALUES(1)"));
    EXPECT_NE(sql.error().find("no such table: nowhere"), std::string::npos) << sql.error();
    EXPECT_NE(sql.error().find(db().string()), std::string::npos) << sql.error();
    EXPECT_TRUE(sql.rows("SELECT * FROM nowhere").empty());
    EXPECT_NE(sql.error().find("no such table: nowhere"), std::string::npos) << sql.error();
    EXPECT_EQ(sql.rows("SELECT count(*) FROM prefs"), (std::vector<std::vector<std::string>>{{"2"}}));
    EXPECT_EQ(sql.error(), "") << "a query that ran clears the last failure";

    // None of these folders exists. The open fails, later calls report failure instead of
    // crashing, and no folder is created along the way.
    const fs::path unreachable = dir_ / "no" / "such" / "folder" / "progress.db";
    SqlDatabase missing(unreachable);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find(unreachable.string()), std::string::npos) << missing.error();
    EXPECT_FALSE(missing.exec("CREATE TABLE t(x)"));
    EXPECT_TRUE(missing.rows("SELECT 1").empty());
    EXPECT_FALSE(fs::exists(dir_ / "no"));

    ProgressStore reopened(db());
    EXPECT_EQ(reopened.getInt("Mission"), 7) << "looking in from outside changed nothing saved";
}

TEST(PrefsTest, DataDirPrefersFlagThenXdgThenHome) {
    using Opt = std::optional<std::string>;
    // The flag is used as it stands, while XDG_DATA_HOME gets "downtown" appended. An empty flag
    // counts as not given, and an empty or relative XDG_DATA_HOME is passed over in favour of
    // HOME.
    struct Case {
        const char* what;
        std::optional<fs::path> flag;
        Opt xdg;
        Opt home;
        fs::path expected;
    };
    const Case cases[] = {
        {"flag", fs::path("/games/dt"), "/xdg", "/home/p", "/games/dt"},
        {"xdg", std::nullopt, "/xdg", "/home/p", "/xdg/downtown"},
        {"home", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/downtown"},
        {"empty xdg", std::nullopt, "", "/home/p", "/home/p/.local/share/downtown"},
        {"relative xdg", std::nullopt, "data", "/home/p", "/home/p/.local/share/downtown"},
        {"empty flag", fs::path(), "/xdg", "/home/p", "/xdg/downtown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both variables are replaced for one row and restored at its end, so the settings of the
        // machine cannot affect the result.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(Prefs::dataDir(c.flag), c.expected);
    }
}

TEST_F(StoreTest, PrefsOpensTheStoreOfTheDataFolder) {
    // The first write below opens the default folder unasked. Without this line that would be the
    // data folder of whoever runs the tests.
    EnvVar xdg("XDG_DATA_HOME", (dir_ / "xdg").string());
    Prefs::close();
    ASSERT_FALSE(Prefs::isOpen());

    // Nothing opened it: the first write opens the default folder.
    Prefs::setInt("Total_Money", 500);
    ASSERT_TRUE(Prefs::isOpen());
    EXPECT_EQ(Prefs::store().file(), dir_ / "xdg" / "downtown" / "progress.db");

    // Opening a folder while another is open switches stores: the money saved in the first is not
    // visible here.
    Prefs::open(dir_ / "elsewhere");
    EXPECT_FALSE(Prefs::hasKey("Total_Money"));
    Prefs::setFloat("TotalDriveKM", 2.0f);

    // Back in the default folder its 500 is still there, and the distance written to the other
    // folder reads as 0, so the two stores do not mix.
    Prefs::open(Prefs::dataDir(std::nullopt));
    EXPECT_EQ(Prefs::getInt("Total_Money"), 500);
    EXPECT_EQ(Prefs::getFloat("TotalDriveKM"), 0.0f);
    Prefs::close();
    EXPECT_FALSE(Prefs::isOpen());

    Prefs::open(dir_ / "elsewhere");
    EXPECT_EQ(Prefs::getFloat("TotalDriveKM"), 2.0f);
    Prefs::deleteAll();
    EXPECT_FALSE(Prefs::hasKey("TotalDriveKM"));
}

} // namespace
