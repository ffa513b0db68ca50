#pragma once
// Keeps the progress store's write-ahead log short from a thread of its own, over a connection of its
// own, so that a write on the game thread never waits for a checkpoint's copy or its disk flushes.
// Only the store's own sources use it.
#include "engine/store/detail/SqliteHandle.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine::detail {

class CheckpointWorker {
public:
    // Log length, in frames of one page, past which a commit asks for a pass: 2 MiB of 4 KiB pages.
    static constexpr int kPassFrames = 512;
    // Past this the writer waits for one pass before its next write, once per round of the log. Only
    // writes with hardly a pause between them get there: a pass needs a moment in which nothing
    // commits to copy the log whole, and a log that is never copied whole never starts over.
    static constexpr int kWaitFrames = 1024;

    // Opens a second connection to `path` (already in WAL mode), starts the thread and hooks the
    // writer's commits. Null, with the reason in `why`, when any of it cannot be had.
    static std::unique_ptr<CheckpointWorker> start(const std::string& path, sqlite3* writer,
                                                   std::string& why);
    // Unhooks the writer, lets a pass under way finish, closes the connection and joins the thread.
    // The destructor does the same when this has not been called.
    void stop();
    ~CheckpointWorker();
    CheckpointWorker(const CheckpointWorker&) = delete;
    CheckpointWorker& operator=(const CheckpointWorker&) = delete;

    // Asks for a pass. Cheap enough to call after every commit: it never waits for a pass, and takes
    // the lock only when no pass is already asked for.
    void request();
    // Called by the writer before a write: waits for one pass when the log has outgrown kWaitFrames,
    // which only a writer that leaves a pass no pause to finish in makes it do.
    void keepUp() {
        if (!mustWait_) return;
        mustWait_ = false;
        waitedThisRound_ = true;
        waitForPass();
    }
    // What went wrong since the last call, for the game thread to log: the debug log is not for
    // other threads to write.
    std::optional<std::string> takeProblem();

private:
    CheckpointWorker(sqlite::Connection db, sqlite3* writer);
    static int onCommit(void* worker, sqlite3*, const char*, int logFrames);
    void run();
    void waitForQuiet(std::unique_lock<std::mutex>& lock);
    enum class Outcome { Done, Busy, Failed };
    // One passive checkpoint, and the log started over if it copied everything.
    Outcome pass();
    void startLogOver();
    void waitForPass();
    void fail(const std::string& what);

    sqlite::Connection db_; // the thread's alone once it runs
    sqlite3* writer_;       // the game thread's connection, whose commits are hooked
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable passed_;
    bool wanted_ = false;           // guarded by mutex_
    bool urgent_ = false;           // guarded by mutex_: the writer is waiting
    bool stopping_ = false;         // guarded by mutex_
    std::uint64_t passesBegun_ = 0; // guarded by mutex_
    std::uint64_t passesDone_ = 0;  // guarded by mutex_
    std::string problem_;           // guarded by mutex_
    bool failing_ = false;          // the thread's own
    bool mustWait_ = false;         // the writer's own, like the two below
    bool waitedThisRound_ = false;
    std::atomic<std::uint64_t> commits_{0};
    std::atomic<bool> asked_{false};
    std::atomic<bool> hasProblem_{false};
    std::thread thread_; // last, so that everything it uses exists before it starts
};

} // namespace engine::detail
