// The progress store's background checkpoints: the log stays short, the writer never waits for a pass
// that is under way, a process killed in the middle of one keeps every write that had returned, and
// no store leaves a thread behind.
#include "engine/core/Debug.h"
#include "engine/store/Prefs.h"
#include "engine/store/ProgressStore.h"

#include "tests/engine/StoreFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using engine::Debug;
using engine::Prefs;
using engine::ProgressStore;

namespace {

// A VFS over the default one that hands every write and flush made by any thread but the one that
// installed it (that is, by the checkpoint worker) to a test's function first. Installed as the
// default while it lives, so the store's connections go through it.
class WorkerIo {
public:
    enum class File { Database, Log, Other };
    enum class Op { Write, Sync };
    // Returns SQLITE_OK to let the call go ahead, or the error it fails with.
    using Hook = std::function<int(File, Op, sqlite3_int64 offset)>;

    explicit WorkerIo(Hook hook) : hook_(std::move(hook)), owner_(std::this_thread::get_id()) {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "downtown-worker-io";
        vfs_.szOsFile = int(sizeof(HookedFile)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.pAppData = this;
        vfs_.xOpen = &WorkerIo::open;
        active_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~WorkerIo() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        active_ = nullptr;
    }
    WorkerIo(const WorkerIo&) = delete;
    WorkerIo& operator=(const WorkerIo&) = delete;

private:
    struct HookedFile {
        sqlite3_file base;
        sqlite3_file* real;
        File kind;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<HookedFile*>(f)->real; }
    static int before(sqlite3_file* f, Op op, sqlite3_int64 offset) {
        if (std::this_thread::get_id() == active_->owner_) return SQLITE_OK;
        return active_->hook_(reinterpret_cast<HookedFile*>(f)->kind, op, offset);
    }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<WorkerIo*>(vfs->pAppData);
        auto* f = reinterpret_cast<HookedFile*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(HookedFile));
        f->kind = (flags & SQLITE_OPEN_MAIN_DB) ? File::Database
                  : (flags & SQLITE_OPEN_WAL)   ? File::Log
                                                : File::Other;
        const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        f->base.pMethods = rc == SQLITE_OK && f->real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return real(f)->pMethods->xRead(real(f), p, n, at);
    }
    static int write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (const int rc = before(f, Op::Write, at); rc != SQLITE_OK) return rc;
        return real(f)->pMethods->xWrite(real(f), p, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        if (const int rc = before(f, Op::Sync, 0); rc != SQLITE_OK) return rc;
        return real(f)->pMethods->xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReserved(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int characteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
    static int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        if (real(f)->pMethods->iVersion < 3) {
            *out = nullptr;
            return SQLITE_OK;
        }
        return real(f)->pMethods->xFetch(real(f), at, n, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
        if (real(f)->pMethods->iVersion < 3) return SQLITE_OK;
        return real(f)->pMethods->xUnfetch(real(f), at, p);
    }

    static constexpr sqlite3_io_methods kMethods = {3,
                                                    &close,
                                                    &read,
                                                    &write,
                                                    &truncate,
                                                    &sync,
                                                    &fileSize,
                                                    &lock,
                                                    &unlock,
                                                    &checkReserved,
                                                    &fileControl,
                                                    &sectorSize,
                                                    &characteristics,
                                                    &shmMap,
                                                    &shmLock,
                                                    &shmBarrier,
                                                    &shmUnmap,
                                                    &fetch,
                                                    &unfetch};

    static inline WorkerIo* active_ = nullptr;
    Hook hook_;
    std::thread::id owner_;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

std::string keyOf(int i) {
    return "Key " + std::to_string(i % 40);
}

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// The process's threads once the count has settled at `expected` or a second has passed: a joined
// thread can linger in /proc for a moment after the join returns.
std::size_t threadsSettlingAt(std::size_t expected) {
    const auto count = [] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task"))
            ++n;
        return n;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::size_t n = count();
    while (n != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        n = count();
    }
    return n;
}

bool errorSince(std::size_t from) {
    for (std::size_t i = from; i < Debug::lines().size(); ++i)
        if (Debug::lines()[i].level == engine::LogLevel::Error) return true;
    return false;
}

// What a separate connection sees: the log's length in frames, and the integrity check's verdict.
struct Inspection {
    int logFrames = -1;
    std::string integrity;
};
Inspection inspect(const fs::path& file) {
    Inspection out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            out.integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        int copied = 0;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &out.logFrames, &copied);
    }
    sqlite3_close(db);
    return out;
}

class StoreCheckpointTest : public engine_test::StoreFolder {
protected:
    StoreCheckpointTest() : StoreFolder("downtown-checkpoint-") {}
};

TEST_F(StoreCheckpointTest, LogStaysShortWhateverTheNumberOfWrites) {
    ProgressStore s(db());
    ASSERT_TRUE(s.persistent());
    // Back to back, with no pause for a checkpoint to finish in: without one the log would pass 30 MB.
    constexpr int kWrites = 8000;
    std::uintmax_t largest = 0;
    for (int i = 1; i <= kWrites; ++i) {
        s.setInt(keyOf(i), i);
        if (i % 25 == 0) largest = std::max(largest, sizeOf(wal()));
    }
    EXPECT_GT(largest, 0u);
    EXPECT_LE(largest, 6u << 20);

    // Scene loads ask; the worker folds the log and starts it over while this thread goes on.
    Inspection seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        s.checkpoint();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while ((seen = inspect(db())).logFrames > 1 && std::chrono::steady_clock::now() < deadline);
    EXPECT_LE(seen.logFrames, 1) << "the log was never started over";
    EXPECT_EQ(seen.integrity, "ok");
    for (int i = kWrites - 39; i <= kWrites; ++i)
        EXPECT_EQ(s.getInt(keyOf(i)), i);
}

TEST_F(StoreCheckpointTest, EveryStoreStopsItsWorker) {
    const std::size_t before = threadsSettlingAt(0);
    {
        ProgressStore s(db());
        EXPECT_EQ(threadsSettlingAt(before + 1), before + 1);
        // Enough for a pass to be asked for, so that one may be under way when the store closes.
        for (int i = 1; i <= 700; ++i)
            s.setInt(keyOf(i), i);
    }
    EXPECT_EQ(threadsSettlingAt(before), before);

    // Scene reloads and reopened data folders.
    for (int n = 0; n < 20; ++n) {
        Prefs::open(dir_ / ("folder " + std::to_string(n % 3)));
        for (int i = 1; i <= 60; ++i)
            Prefs::setInt(keyOf(i), n * 100 + i);
        Prefs::store().checkpoint();
        EXPECT_EQ(threadsSettlingAt(before + 1), before + 1);
    }
    Prefs::close();
    EXPECT_EQ(threadsSettlingAt(before), before);

    // A store that cannot use its file runs in memory and has nothing to checkpoint.
    fs::create_directories(dir_ / "blocked");
    std::ofstream(dir_ / "blocked" / "file") << "not a folder";
    {
        ProgressStore s(dir_ / "blocked" / "file" / "progress.db");
        EXPECT_FALSE(s.persistent());
        EXPECT_EQ(threadsSettlingAt(before), before);
        s.setInt("Mission", 2);
        s.checkpoint();
    }
    EXPECT_EQ(threadsSettlingAt(before), before);
}

TEST_F(StoreCheckpointTest, CheckpointThatFailsIsLoggedOnceAndLosesNothing) {
    constexpr int kWrites = 3000;
    {
        WorkerIo failing([](WorkerIo::File file, WorkerIo::Op op, sqlite3_int64) {
            return file == WorkerIo::File::Database && op == WorkerIo::Op::Write ? SQLITE_IOERR_WRITE
                                                                                 : SQLITE_OK;
        });
        const std::size_t from = Debug::lines().size();
        ProgressStore s(db());
        ASSERT_TRUE(s.persistent());
        for (int i = 1; i <= kWrites; ++i)
            s.setInt(keyOf(i), i);
        std::size_t warnings = 0;
        for (std::size_t i = from; i < Debug::lines().size(); ++i) {
            const auto& line = Debug::lines()[i];
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
            if (line.text.find("Could not checkpoint saved progress") != std::string::npos) {
                ++warnings;
                EXPECT_NE(line.text.find(db().string()), std::string::npos) << line.text;
            }
        }
        EXPECT_EQ(warnings, 1u);
        for (int i = kWrites - 39; i <= kWrites; ++i)
            EXPECT_EQ(s.getInt(keyOf(i)), i);
    }
    ProgressStore reopened(db());
    for (int i = kWrites - 39; i <= kWrites; ++i)
        EXPECT_EQ(reopened.getInt(keyOf(i)), i);
    EXPECT_EQ(inspect(db()).integrity, "ok");
}

// What the child reports through the pipe: a write that returned, or the worker stopped mid-pass.
struct Report {
    int kind;
    int value;
};
constexpr int kReturned = 1;
constexpr int kStuck = 2;

void send(int fd, Report r) {
    // Short enough to be written whole even with both threads reporting.
    if (::write(fd, &r, sizeof r) != sizeof r) ::_exit(3);
}

// Reads the reports that arrive within `wait`; false at end of input.
bool receive(int fd, std::string& pending, std::vector<Report>& out, std::chrono::milliseconds wait) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(wait.count())) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, std::size_t(n));
    while (pending.size() >= sizeof(Report)) {
        Report r;
        std::memcpy(&r, pending.data(), sizeof r);
        pending.erase(0, sizeof r);
        out.push_back(r);
    }
    return true;
}

TEST_F(StoreCheckpointTest, KillInTheMiddleOfACheckpointKeepsEveryWriteThatReturned) {
    using File = WorkerIo::File;
    using Op = WorkerIo::Op;
    struct Case {
        const char* what;
        File file;
        Op op;
        bool atStart; // only a write at the start of the file (the log's header)
        // Whether the game thread can go on writing while the worker is stuck there.
        bool writerGoesOn;
    };
    const Case cases[] = {
        {"flushing the log before copying it", File::Log, Op::Sync, false, true},
        {"copying a page into the database", File::Database, Op::Write, false, true},
        {"flushing the database", File::Database, Op::Sync, false, true},
        // The worker holds the write lock there; the writer waits for it.
        {"starting the log over", File::Log, Op::Write, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(fds[0]);
            const int out = fds[1];
            WorkerIo stuck([&](File file, Op op, sqlite3_int64 offset) {
                if (file == c.file && op == c.op && (!c.atStart || offset == 0)) {
                    send(out, {kStuck, 0});
                    for (;;)
                        ::pause();
                }
                return SQLITE_OK;
            });
            ProgressStore s(db());
            if (!s.persistent()) ::_exit(2);
            for (int i = 1;; ++i) {
                const std::size_t from = Debug::lines().size();
                s.setInt(keyOf(i), i);
                // A write that failed (the lock never came) did not return as a saved one.
                if (errorSince(from))
                    for (;;)
                        ::pause();
                send(out, {kReturned, i});
                // The scene-load call must not wait for the stuck pass either.
                if (i % 50 == 0) s.checkpoint();
                // Pauses like a game's between its frames' writes, so that the worker starts its first
                // pass long before the log is long enough for the writer to wait for one.
                if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        ::close(fds[1]);

        std::vector<Report> reports;
        std::string pending;
        auto returnedAfterStuck = [&] {
            int n = 0;
            bool stuck = false;
            for (const Report& r : reports) {
                stuck = stuck || r.kind == kStuck;
                n += stuck && r.kind == kReturned;
            }
            return stuck ? n : -1;
        };
        const int wanted = c.writerGoesOn ? 100 : 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool open = true;
        while (open && returnedAfterStuck() < wanted && std::chrono::steady_clock::now() < deadline)
            open = receive(fds[0], pending, reports, std::chrono::milliseconds(100));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Reports already in the pipe were writes that had returned too.
        while (receive(fds[0], pending, reports, std::chrono::milliseconds(500))) {
        }
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
        ASSERT_GE(returnedAfterStuck(), wanted) << "the worker never got there, or the writer waited for it";

        int last = 0;
        for (const Report& r : reports)
            if (r.kind == kReturned) last = std::max(last, r.value);
        ASSERT_GT(last, 0);

        const std::size_t from = Debug::lines().size();
        {
            ProgressStore s(db());
            EXPECT_TRUE(s.persistent());
            // Every key's newest write that returned is there; the one in flight may be too.
            for (int i = std::max(1, last - 39); i <= last; ++i) {
                const int stored = s.getInt(keyOf(i));
                EXPECT_TRUE(stored == i || (stored == last + 1 && i + 40 == last + 1))
                    << keyOf(i) << " holds " << stored << " instead of " << i;
            }
            EXPECT_FALSE(errorSince(from));
        }
        EXPECT_EQ(inspect(db()).integrity, "ok");
    }
}

} // namespace
