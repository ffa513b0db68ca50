#include "engine/store/detail/CheckpointWorker.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <system_error>
#include <utility>

namespace engine::detail {

namespace {
// A pass that failed (a full disk, a file gone read-only) is not retried sooner than this, so that a
// failure cannot keep a core busy.
constexpr auto kRetryDelay = std::chrono::milliseconds(50);
// A pass that found the log busy (being read while a commit rewrote its index, or checkpointed by
// another copy of the game) is tried again this soon, this many times.
constexpr auto kBusyDelay = std::chrono::milliseconds(1);
constexpr int kBusyRetries = 20;
// A request comes from a commit, and commits come in runs (a mission's end saves several values). A
// pass that overlaps commits cannot copy the whole log, and its disk flushes would only slow those
// commits down, so it waits until no commit has come for kQuiet, or kQuietAtMost has passed.
constexpr auto kQuiet = std::chrono::milliseconds(1);
constexpr auto kQuietAtMost = std::chrono::milliseconds(16);
} // namespace

std::unique_ptr<CheckpointWorker> CheckpointWorker::start(const std::string& path, sqlite3* writer,
                                                          std::string& why) {
    sqlite::Connection db;
    sqlite::Result r = sqlite::openConnection(path, SQLITE_OPEN_READWRITE, db);
    if (!r.ok()) {
        why = r.message;
        return nullptr;
    }
    // Never waits for a lock: a lock this thread wants is held by a writer, and a log being written
    // to is not one to start over.
    sqlite3_busy_timeout(db.get(), 0);
    // NORMAL makes a checkpoint flush the log before copying it and the file before the log may be
    // reused, so that a power cut midway leaves a whole database; those flushes are why it runs here.
    // The log is started over on this connection too, so this one cuts it back to size.
    r = sqlite::exec(db.get(), "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=6291456");
    if (!r.ok()) {
        why = r.message;
        return nullptr;
    }
    // Reading the mode also opens the log on this connection: one that has never read the file would
    // take a checkpoint request for a database without a log and do nothing.
    {
        sqlite::Statement mode;
        if (r = sqlite::prepare(db.get(), "PRAGMA journal_mode", mode); !r.ok()) {
            why = r.message;
            return nullptr;
        }
        const int rc = sqlite3_step(mode.get());
        const auto* name =
            rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)) : nullptr;
        if (!name || std::string_view(name) != "wal") {
            why = rc == SQLITE_ROW ? "the file is not in write-ahead log mode"
                                   : sqlite::lastError(db.get(), rc).message;
            return nullptr;
        }
    }
    std::unique_ptr<CheckpointWorker> worker(new CheckpointWorker(std::move(db), writer));
    try {
        worker->thread_ = std::thread(&CheckpointWorker::run, worker.get());
    } catch (const std::system_error& e) {
        why = std::string("cannot start a thread: ") + e.what();
        return nullptr;
    }
    sqlite3_wal_hook(writer, &CheckpointWorker::onCommit, worker.get());
    return worker;
}

CheckpointWorker::CheckpointWorker(sqlite::Connection db, sqlite3* writer)
    : db_(std::move(db)), writer_(writer) {}

CheckpointWorker::~CheckpointWorker() {
    stop();
}

void CheckpointWorker::stop() {
    if (writer_ && thread_.joinable()) sqlite3_wal_hook(writer_, nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    passed_.notify_all();
    if (thread_.joinable()) thread_.join();
    db_.reset();
}

// Runs on the game thread after every commit, with the write lock already released; it only asks.
int CheckpointWorker::onCommit(void* worker, sqlite3*, const char*, int logFrames) {
    auto& self = *static_cast<CheckpointWorker*>(worker);
    self.commits_.fetch_add(1, std::memory_order_release);
    if (logFrames < kPassFrames) {
        self.waitedThisRound_ = false;
        return SQLITE_OK;
    }
    self.request();
    // Once per round: when even a pass with nothing committing cannot start the log over (a reader
    // in another process holds it), waiting again would only slow every write down.
    if (logFrames >= kWaitFrames && !self.waitedThisRound_) self.mustWait_ = true;
    return SQLITE_OK;
}

void CheckpointWorker::request() {
    // Set between a request and the start of the pass it asked for, so that all but the first of a
    // run of commits skip the lock.
    if (asked_.exchange(true, std::memory_order_acq_rel)) return;
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_one();
}

void CheckpointWorker::waitForPass() {
    std::unique_lock lock(mutex_);
    // A pass already under way read the log's length before the last commit; the next one to begin
    // sees all of it, and with the writer waiting here nothing commits while it copies.
    const std::uint64_t target = passesBegun_ + 1;
    wanted_ = true;
    urgent_ = true;
    asked_.store(true, std::memory_order_release);
    wake_.notify_one();
    passed_.wait(lock, [&] { return passesDone_ >= target || stopping_; });
}

std::optional<std::string> CheckpointWorker::takeProblem() {
    if (!hasProblem_.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(mutex_);
    hasProblem_.store(false, std::memory_order_relaxed);
    return std::exchange(problem_, {});
}

void CheckpointWorker::run() {
    std::unique_lock lock(mutex_);
    int busyRuns = 0;
    for (;;) {
        wake_.wait(lock, [this] { return wanted_ || stopping_; });
        waitForQuiet(lock);
        if (stopping_) break;
        wanted_ = false;
        urgent_ = false;
        asked_.store(false, std::memory_order_release);
        ++passesBegun_;
        // The lock is never held across a pass: the game thread takes it to ask for the next one.
        lock.unlock();
        const Outcome outcome = pass();
        lock.lock();
        ++passesDone_;
        passed_.notify_all();
        busyRuns = outcome == Outcome::Busy ? busyRuns + 1 : 0;
        if (outcome == Outcome::Busy && busyRuns <= kBusyRetries) {
            wanted_ = true;
            wake_.wait_for(lock, kBusyDelay, [this] { return urgent_ || stopping_; });
        } else if (outcome == Outcome::Failed) {
            wake_.wait_for(lock, kRetryDelay, [this] { return urgent_ || stopping_; });
        }
    }
    lock.unlock();
    // Closed on the thread that used it.
    db_.reset();
}

void CheckpointWorker::waitForQuiet(std::unique_lock<std::mutex>& lock) {
    const auto giveUp = std::chrono::steady_clock::now() + kQuietAtMost;
    for (;;) {
        const std::uint64_t seen = commits_.load(std::memory_order_acquire);
        const auto until = std::min(std::chrono::steady_clock::now() + kQuiet, giveUp);
        if (wake_.wait_until(lock, until, [this] { return urgent_ || stopping_; })) return;
        if (commits_.load(std::memory_order_acquire) == seen || std::chrono::steady_clock::now() >= giveUp)
            return;
    }
}

CheckpointWorker::Outcome CheckpointWorker::pass() {
    // PASSIVE takes no lock a writer waits on: it copies the frames no reader still needs and leaves
    // the rest, and the frames committed meanwhile, to the next pass.
    const std::uint64_t commitsBefore = commits_.load(std::memory_order_acquire);
    int logFrames = 0, copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    // Nothing is wrong when busy; the writes are safe in the log either way.
    if ((rc & 0xff) == SQLITE_BUSY) return Outcome::Busy;
    if (rc != SQLITE_OK) {
        fail(sqlite::lastError(db_.get(), rc).message);
        return Outcome::Failed;
    }
    failing_ = false;
    // The counts describe the log as it was when the pass began; a commit since then is not copied.
    const bool whole = copied == logFrames && commits_.load(std::memory_order_acquire) == commitsBefore;
    // A single frame is the one this thread wrote to start the log over; nothing to gain again.
    if (whole && logFrames > 1) startLogOver();
    return Outcome::Done;
}

void CheckpointWorker::startLogOver() {
    // A log that has been copied whole starts over from its beginning at the next commit, which first
    // writes a fresh header and flushes it to disk. Committing here makes that flush (and the cut back
    // to journal_size_limit) this thread's instead of the game's next write's. The commit rewrites the
    // format number with its own value: a page changes, no value does.
    sqlite::Transaction tx(db_.get());
    if (!tx.begun().ok()) return; // the game is writing, so the log has grown since the pass
    sqlite::Statement read;
    if (!sqlite::prepare(db_.get(), "PRAGMA user_version", read).ok() ||
        sqlite3_step(read.get()) != SQLITE_ROW)
        return;
    const std::string same = "PRAGMA user_version=" + std::to_string(sqlite3_column_int(read.get(), 0));
    read.reset();
    if (sqlite::Result r = sqlite::exec(db_.get(), same.c_str()); !r.ok()) return fail(r.message);
    if (sqlite::Result r = tx.commit(); !r.ok()) fail(r.message);
}

void CheckpointWorker::fail(const std::string& what) {
    if (failing_) return;
    failing_ = true;
    std::lock_guard lock(mutex_);
    problem_ = what;
    hasProblem_.store(true, std::memory_order_release);
}

} // namespace engine::detail
