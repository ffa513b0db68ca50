// Saves this process may read but not write: a read-only file or folder, and a data folder another
// copy of the game holds. The save is read, the player is told once, and the session plays on with
// what it writes; nothing reaches the file and nothing already in it is lost.
//
// chmod does not stop root, and the tests run as root in CI, so the checks run in a forked child that
// first becomes the unprivileged user "nobody" when it starts as root: the store then meets the real
// kernel refusing it, not a stand-in.
#include "engine/core/Debug.h"
#include "engine/store/Prefs.h"
#include "engine/store/ProgressStore.h"
#include "tests/engine/StoreFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Debug;
using engine::Prefs;
using engine::ProgressStore;

namespace {

// Serves as user id and group id alike: setgid, setuid and chown below all take it.
constexpr uid_t kNobody = 65534;

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty string, so
// call this where the caller may read the file.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `body` in a child process without root's right to write anything, and fails the test when any
// check in it failed (the child's failures print as usual).
void inUnprivilegedChild(const std::function<void()>& body) {
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. A run that does not start as root skips this and keeps its own user.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            std::perror("cannot become nobody");
            ::_exit(3);
        }
        // An exception leaving the child's branch would unwind into the copied test runner, and
        // the child would go on with tests that belong to the parent.
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw " << e.what();
        }
        // _exit runs no destructors or exit handlers and flushes no stdio, hence the flush first.
        // HasFailure also sees failures copied from the parent at the fork, so a child started
        // after a failed check in the same test reports 1 too.
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so death by a signal is ruled out
    // first.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a check in the child failed (see above)";
}

// A file layer over the default one whose writes fail, as on a disk that has filled up or a file
// system remounted read-only, while `refuse` is set. Installed as the default while it lives.
class RefusingIo {
public:
    // Starts from a copy of the default layer, so whatever is not replaced here, such as deleting
    // files or resolving paths, still runs the real code. Registering with 1 makes it the default
    // for connections opened from now on; a store opened earlier keeps the layer it has. Construct
    // it before the store under test.
    RefusingIo() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "downtown-refusing-io";
        // SQLite allocates this many bytes for each open file: the Wrapped header in front, the
        // real layer's own file object right behind it.
        vfs_.szOsFile = int(sizeof(Wrapped)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &RefusingIo::open;
        // Set before registration, because open and the write callback reach the instance through
        // it.
        active_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Open connections point at vfs_, so stores that use it must be closed first. Declaring the
    // RefusingIo before the store ensures that, as locals are destroyed in reverse order.
    ~RefusingIo() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        active_ = nullptr;
    }
    // SQLite holds the address of vfs_ and active_ the address of the object, so a copy would not
    // be the registered one.
    RefusingIo(const RefusingIo&) = delete;
    RefusingIo& operator=(const RefusingIo&) = delete;

    // Read at each write, so a test can switch it while a store is open.
    std::atomic<bool> refuse{false};

private:
    // base has to stay the first member: SQLite sees just a sqlite3_file pointer, and the
    // callbacks cast that same address back to Wrapped.
    struct Wrapped {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<Wrapped*>(f)->real; }
    // Places the real file object directly after the header. With 8-byte pointers Wrapped takes 16
    // bytes, so the real object begins 16 bytes into the block SQLite allocated.
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* w = reinterpret_cast<Wrapped*>(file);
        w->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(Wrapped));
        // The real layer gets its own sqlite3_vfs, not the copy that SQLite passed in.
        const int rc = active_->real_->xOpen(active_->real_, name, w->real, flags, outFlags);
        // SQLite calls xClose on a file whose pMethods is set even when the open failed, so it
        // stays null unless there are real methods to forward to.
        w->base.pMethods = rc == SQLITE_OK && w->real->pMethods ? &methods() : nullptr;
        return rc;
    }
    // One table, built on first use and shared by the files of this layer. The entries hold no
    // state; each finds its target through the file pointer it is given.
    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = [] {
            sqlite3_io_methods out{};
            // Version 2 covers the shared-memory calls that write-ahead logging needs. Version 3
            // would add memory-mapped fetches, which this table does not supply.
            out.iVersion = 2;
            out.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            out.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
                return real(f)->pMethods->xRead(real(f), p, n, at);
            };
            // The one call that refuses. It applies to any file opened through this layer, the log
            // as well as the database, while reads, locks, syncs and truncation still go through.
            out.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
                if (active_->refuse) return SQLITE_IOERR_WRITE;
                return real(f)->pMethods->xWrite(real(f), p, n, at);
            };
            out.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return real(f)->pMethods->xTruncate(real(f), size);
            };
            out.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
            out.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return real(f)->pMethods->xFileSize(real(f), size);
            };
            out.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
            out.xUnlock = [](sqlite3_file* f, int level) {
                return real(f)->pMethods->xUnlock(real(f), level);
            };
            out.xCheckReservedLock = [](sqlite3_file* f, int* held) {
                return real(f)->pMethods->xCheckReservedLock(real(f), held);
            };
            out.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            };
            out.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            out.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            out.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
                return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
            };
            out.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            };
            out.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            out.xShmUnmap = [](sqlite3_file* f, int remove) {
                return real(f)->pMethods->xShmUnmap(real(f), remove);
            };
            return out;
        }();
        return m;
    }

    // The callbacks are plain function pointers and xWrite receives no sqlite3_vfs, so the
    // instance is found here. That allows one RefusingIo at a time.
    static inline RefusingIo* active_ = nullptr;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

// `from` is the number of log lines at an earlier moment, so lines logged before it are not
// counted.
bool errorSince(std::size_t from) {
    for (std::size_t i = from; i < Debug::lines().size(); ++i)
        if (Debug::lines()[i].level == engine::LogLevel::Error) return true;
    return false;
}

// The level, the phrase and the path have to meet in one and the same line.
bool warningNaming(const std::string& what, const fs::path& file, std::size_t from) {
    for (std::size_t i = from; i < Debug::lines().size(); ++i) {
        const auto& line = Debug::lines()[i];
        if (line.level == engine::LogLevel::Warning && line.text.find(what) != std::string::npos &&
            line.text.find(file.string()) != std::string::npos)
            return true;
    }
    return false;
}

class StoreAccessTest : public engine_test::StoreFolder {
protected:
    StoreAccessTest() : StoreFolder("downtown-access-") {}

    void TearDown() override {
        // Whatever a case left read-only must go again.
        std::error_code ec;
        // The error_code overload does not throw, so the base class's TearDown runs even if this
        // change fails.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        StoreFolder::TearDown();
    }

    // A save as a played game leaves it: written, closed, its log folded into the file.
    void saveProgress() {
        ProgressStore s(db());
        ASSERT_TRUE(s.persistent());
        s.setInt("FirstTime", 123456);
        s.setInt("Mission", 7);
        s.setInt("Total_Money", 1234);
        // 12.5 is exact in binary, which lets expectSavedValues compare it with plain equality.
        s.setFloat("TotalDriveKM", 12.5f);
    }

    // A game that has written `mission` and goes on running with the store open; killed by the caller.
    pid_t runGameThatWrote(int mission) {
        // The pipe tells the parent when the write is done. If the child dies before that, the
        // parent has already closed its own write end, so its read returns 0 instead of waiting
        // and the result is -1. On success the caller has to kill the child and wait for it.
        int ready[2];
        if (::pipe(ready) != 0) return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            ProgressStore s(db());
            s.setInt("Mission", mission);
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = child != -1 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        return started ? child : -1;
    }

    // A game killed after its last write: the write is in the log, which nothing folded in.
    void crashAfterWriting(int mission) {
        const pid_t child = runGameThatWrote(mission);
        ASSERT_NE(child, -1);
        // SIGKILL cannot be caught, so the child's store is never destroyed and does not get to
        // close its database.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Checks the setup itself: without a log left behind, the crash case would test nothing
        // new.
        ASSERT_TRUE(fs::exists(wal()));
    }

    // The default of 7 matches saveProgress; pass the mission when a later write changed it.
    static void expectSavedValues(const ProgressStore& s, int mission = 7) {
        EXPECT_EQ(s.getInt("FirstTime"), 123456);
        EXPECT_EQ(s.getInt("Mission"), mission);
        EXPECT_EQ(s.getInt("Total_Money"), 1234);
        EXPECT_EQ(s.getFloat("TotalDriveKM"), 12.5f);
    }
};

TEST_F(StoreAccessTest, SaveThatCannotBeWrittenIsReadSaidOnceAndPlayedOnInMemory) {
    struct Case {
        const char* what;
        std::function<void()> lock;
        int mission; // what the save holds once its log is read
    };
    const Case cases[] = {
        {"read-only file",
         [&] {
             // The folder stays writable for the child, so only the file says no.
             if (::geteuid() == 0) {
                 // The child becomes nobody, so it needs to own the folder to create files there.
                 // The save keeps its owner and, with 0444, refuses the write.
                 ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
             }
             fs::permissions(db(), fs::perms(0444));
         },
         7},
        {"read-only folder",
         [&] {
             ASSERT_FALSE(fs::exists(wal())) << "the save left no log behind";
             // Without write permission on the folder the child can create no file beside the
             // save, a log included.
             fs::permissions(dir_, fs::perms(0555));
         },
         7},
        {"read-only folder with the log of a crash",
         [&] {
             // 11 stands in the log while the database file was left at 7, so reading 11 proves
             // that the log was taken into account.
             crashAfterWriting(11);
             fs::permissions(dir_, fs::perms(0555));
         },
         11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case, which may have left the folder read-only or owned by nobody,
        // before the save is built afresh.
        fs::permissions(dir_, fs::perms(0755));
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(dir_.c_str(), 0, 0), 0);
        }
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        saveProgress();
        c.lock();
        // Taken after the lock step, so the writes of a simulated crash are part of the baseline.
        const std::string before = readBytes(db());

        inUnprivilegedChild([&] {
            const std::size_t from = Debug::lines().size();
            ProgressStore s(db());
            // The three flags together tell a refused write from a folder held by another process,
            // which would also set inUseElsewhere.
            EXPECT_TRUE(s.readOnly());
            EXPECT_FALSE(s.persistent());
            EXPECT_FALSE(s.inUseElsewhere());
            EXPECT_FALSE(errorSince(from));
            EXPECT_TRUE(warningNaming("cannot be written", db(), from));
            expectSavedValues(s, c.mission);

            const auto notice = s.takeNotice();
            ASSERT_TRUE(notice);
            EXPECT_NE(notice->find("Progress cannot be saved"), std::string::npos) << *notice;
            EXPECT_NE(notice->find("progress.db"), std::string::npos) << *notice;
            EXPECT_FALSE(s.takeNotice()) << "said once";

            // The session keeps what it writes, not what the file still says.
            s.setInt("Mission", 8);
            // Reads the file's 1234 and writes 1484 in memory, so saved and session values have to
            // work together.
            s.setInt("Total_Money", s.getInt("Total_Money") + 250);
            s.setFloat("TotalDriveKM", 13.0f);
            EXPECT_EQ(s.getInt("Mission"), 8);
            EXPECT_EQ(s.getInt("Total_Money"), 1484);
            EXPECT_EQ(s.getFloat("TotalDriveKM"), 13.0f);
            // Keys come sorted by byte: 'D' precedes '_', which puts TotalDriveKM before
            // Total_Money. A key both saved and rewritten appears once.
            EXPECT_EQ(s.keys(),
                      (std::vector<std::string>{"FirstTime", "Mission", "TotalDriveKM", "Total_Money"}));
            // Clearing has to hide the values still in the file, not just drop those written in
            // this session.
            s.deleteAll();
            EXPECT_FALSE(s.hasKey("Mission"));
            EXPECT_FALSE(errorSince(from));
            EXPECT_FALSE(s.takeNotice());
        });
        EXPECT_EQ(readBytes(db()), before) << "nothing reached the file";

        // The game's own path: the play scene's HUD takes the line through Prefs.
        inUnprivilegedChild([&] {
            // A new child starts from the save again: the first child's 8 and its deleteAll lived
            // in that process's memory. Opening Prefs here also leaves the parent's Prefs
            // untouched.
            Prefs::open(dir_);
            EXPECT_EQ(Prefs::getInt("Mission"), c.mission);
            const auto notice = Prefs::takeNotice();
            EXPECT_TRUE(notice && notice->find("Progress cannot be saved") != std::string::npos);
            EXPECT_FALSE(Prefs::takeNotice());
            Prefs::close();
            EXPECT_FALSE(Prefs::takeNotice()) << "nothing open, nothing to say";
        });

        fs::permissions(dir_, fs::perms(0755));
        fs::permissions(db(), fs::perms(0644));
        const std::size_t from = Debug::lines().size();
        // With the permissions back, the same save opens normally and still holds its values,
        // including the 11 from the log in the crash case. The store closes at the end of each
        // pass, before the next one removes the folder.
        ProgressStore writable(db());
        EXPECT_TRUE(writable.persistent());
        EXPECT_FALSE(writable.readOnly());
        EXPECT_FALSE(writable.takeNotice());
        EXPECT_FALSE(errorSince(from));
        expectSavedValues(writable, c.mission);
    }
}

TEST_F(StoreAccessTest, SaveThatCannotBeReadEitherStartsEmptyAndSaysSo) {
    // A folder nobody may enter: there is no save to read, and none can be made.
    saveProgress();
    // 0700 shuts out other users, while the parent can still open the save for the check at the
    // end.
    fs::permissions(dir_, fs::perms(0700));
    const fs::path file = dir_ / "progress.db";
    inUnprivilegedChild([&] {
        const std::size_t from = Debug::lines().size();
        ProgressStore s(file);
        EXPECT_FALSE(s.persistent());
        EXPECT_TRUE(Debug::contains(file.string(), from));
        EXPECT_FALSE(s.hasKey("Mission"));
        EXPECT_TRUE(s.takeNotice());
        s.setInt("Mission", 2);
        EXPECT_EQ(s.getInt("Mission"), 2);
    });
    ProgressStore after(db());
    expectSavedValues(after);
}

TEST_F(StoreAccessTest, SecondProcessOnTheFolderReadsButNeverWrites) {
    ProgressStore first(db());
    first.setInt("Mission", 5);
    // A second store of the same process shares the folder.
    {
        // The extra "." spells the same folder differently, so sharing cannot depend on the path's
        // text being equal.
        ProgressStore same(dir_ / "." / "progress.db");
        EXPECT_TRUE(same.persistent());
        EXPECT_FALSE(same.inUseElsewhere());
        EXPECT_EQ(same.getInt("Mission"), 5);
    }

    // Forks without changing user, so file permissions refuse nothing and the folder being held is
    // the sole reason for read-only. The child inherits a copy of `first`, yet has to count as
    // another process.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const std::size_t from = Debug::lines().size();
        ProgressStore second(db());
        EXPECT_TRUE(second.inUseElsewhere());
        EXPECT_TRUE(second.readOnly());
        EXPECT_TRUE(warningNaming("another copy of the game", db(), from));
        EXPECT_EQ(second.getInt("Mission"), 5);
        EXPECT_TRUE(second.takeNotice());
        second.setInt("Mission", 9);
        EXPECT_EQ(second.getInt("Mission"), 9);
        // Leaving through _exit keeps the child from destroying its inherited copy of `first`.
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a check in the child failed (see above)";
    EXPECT_EQ(first.getInt("Mission"), 5) << "the second copy's write never reached the file";
    // A flock lock is shared across fork, so an unlock in the child would release it for the
    // parent too. The parent therefore writes once more after the child has ended.
    first.setInt("Mission", 6);
    EXPECT_TRUE(first.persistent()) << "the child did not take the parent's lock with it";
}

TEST_F(StoreAccessTest, FolderIsFreeOnceItsHolderClosesOrDies) {
    const fs::path lockFile = dir_ / "downtown.lock";
    // Tries the lock through a descriptor of its own. flock treats separately opened descriptors
    // as rivals even inside one process, so this sees a store of this very process. LOCK_NB
    // answers at once, and closing the descriptor gives up a lock the probe won.
    auto heldElsewhere = [&] {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return held;
    };
    {
        ProgressStore s(db());
        EXPECT_TRUE(heldElsewhere());
    }
    EXPECT_FALSE(heldElsewhere()) << "released on close";
    Prefs::open(dir_);
    EXPECT_TRUE(heldElsewhere());
    // Opened again without a close in between: the first store's hold must not make the second one
    // read-only.
    Prefs::open(dir_);
    EXPECT_TRUE(Prefs::store().persistent()) << "reopening in one process finds the folder free";
    Prefs::close();
    EXPECT_FALSE(heldElsewhere());

    const pid_t child = runGameThatWrote(3);
    ASSERT_NE(child, -1);
    {
        ProgressStore whileHeld(db());
        EXPECT_TRUE(whileHeld.inUseElsewhere());
    }
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting for the child ensures that the kernel has closed its files, and so dropped its lock,
    // before the next store opens.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ProgressStore afterCrash(db());
    EXPECT_FALSE(afterCrash.inUseElsewhere());
    EXPECT_TRUE(afterCrash.persistent());
    EXPECT_EQ(afterCrash.getInt("Mission"), 3);
}

TEST_F(StoreAccessTest, WritesTheFileRefusesAreReadBackSaidOnceAndSavedWhenItTakesThemAgain) {
    saveProgress();
    // Declared before the store, so that the store opens through this layer and closes before it
    // goes away.
    RefusingIo io;
    ProgressStore s(db());
    ASSERT_TRUE(s.persistent());
    EXPECT_FALSE(s.takeNotice());

    io.refuse = true;
    const std::size_t from = Debug::lines().size();
    s.setInt("Mission", 8);
    // Needs the read to work while writes fail: 1234 from the file plus 250 gives 1484.
    s.setInt("Total_Money", s.getInt("Total_Money") + 250);
    s.setFloat("NewKey", 0.5f);
    EXPECT_EQ(s.getInt("Mission"), 8);
    EXPECT_EQ(s.getInt("Total_Money"), 1484);
    EXPECT_EQ(s.getFloat("NewKey"), 0.5f);
    EXPECT_TRUE(s.hasKey("NewKey"));
    EXPECT_EQ(s.keys(),
              (std::vector<std::string>{"FirstTime", "Mission", "NewKey", "TotalDriveKM", "Total_Money"}));
    EXPECT_TRUE(warningNaming("cannot be written", db(), from));
    const auto notice = s.takeNotice();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find("Progress cannot be saved"), std::string::npos) << *notice;
    s.setInt("Mission", 9);
    EXPECT_FALSE(s.takeNotice()) << "said once";
    // Four writes are refused, Mission twice, Total_Money and NewKey, and together they may log
    // one error.
    std::size_t saveErrors = 0;
    for (std::size_t i = from; i < Debug::lines().size(); ++i)
        saveErrors += Debug::lines()[i].level == engine::LogLevel::Error;
    EXPECT_EQ(saveErrors, 1u) << "one line per run of failures";

    io.refuse = false;
    // This write is the first the file accepts, and it has to carry the refused ones along. The
    // second store then reads 9, 1484 and 0.5 from the file, not from the memory of `s`.
    s.setInt("Level", 4);
    ProgressStore reopened(db());
    EXPECT_EQ(reopened.getInt("Mission"), 9);
    EXPECT_EQ(reopened.getInt("Total_Money"), 1484);
    EXPECT_EQ(reopened.getFloat("NewKey"), 0.5f);
    EXPECT_EQ(reopened.getInt("Level"), 4);
    EXPECT_EQ(reopened.getInt("FirstTime"), 123456);
}

TEST_F(StoreAccessTest, ClearingTheFileRefusesHidesItsValuesForTheSession) {
    saveProgress();
    RefusingIo io;
    ProgressStore s(db());
    io.refuse = true;
    s.deleteAll();
    EXPECT_TRUE(s.keys().empty());
    EXPECT_FALSE(s.hasKey("Mission"));
    // A key written after the refused clear shows again, while the file's other three keys stay
    // hidden.
    s.setInt("Mission", 1);
    EXPECT_EQ(s.keys(), std::vector<std::string>{"Mission"});
    EXPECT_TRUE(s.takeNotice());

    io.refuse = false;
    // The first accepted write has to bring the clear with it: FirstTime and TotalDriveKM are gone
    // from the file, and Mission holds the 1 set while writes were refused.
    s.setInt("Total_Money", 500);
    ProgressStore reopened(db());
    EXPECT_EQ(reopened.keys(), (std::vector<std::string>{"Mission", "Total_Money"}));
    EXPECT_EQ(reopened.getInt("Mission"), 1);
}

} // namespace
