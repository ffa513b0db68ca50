#include "engine/store/ProgressStore.h"

#include "engine/core/Debug.h"
#include "engine/store/detail/CheckpointWorker.h"
#include "engine/store/detail/DataFolderLock.h"
#include "engine/store/detail/SqliteHandle.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Bump when the table changes shape; a file with a newer number came from a newer build and is left alone.
constexpr int kFormatVersion = 1;
// Another copy of the game or a tool may hold the write lock for a moment; wait that long, not a frame's
// worth of seconds.
constexpr auto kBusyTimeout = std::chrono::milliseconds(200);
// The checkpoint worker holds the write lock while it starts the log over, for one flush of the log's
// header (a fraction of a millisecond on an idle disk); a write that finds it taken retries at once for
// this long before it starts sleeping between tries.
constexpr auto kBusySpin = std::chrono::milliseconds(2);
// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string quoted(const fs::path& p) {
    return '"' + p.string() + '"';
}

// Local time, because the player or a support person reads these names.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool occupied(const fs::path& candidate) {
    std::error_code ec;
    if (fs::exists(candidate, ec) || ec) return true;
    for (const char* suffix : kCompanions)
        if (fs::exists(fs::path(candidate.string() + suffix), ec) || ec) return true;
    return false;
}

// Renames the damaged file (and whatever SQLite kept beside it) to a name nobody uses yet, so that
// a second damaged file in the same second cannot overwrite the first.
std::optional<fs::path> moveAside(const fs::path& file, std::string& why) {
    const std::string base = file.string() + ".damaged-" + timestamp();
    fs::path aside = base;
    for (int n = 2; occupied(aside); ++n)
        aside = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        why = "could not move it aside to " + quoted(aside) + ": " + ec.message();
        return std::nullopt;
    }
    for (const char* suffix : kCompanions) {
        const fs::path from = file.string() + suffix;
        if (!fs::exists(from, ec)) continue;
        // A log left behind would be replayed into the fresh file, so failing here fails the move.
        fs::rename(from, aside.string() + suffix, ec);
        if (ec) {
            why = "could not move " + quoted(from) + " aside: " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

struct Stored {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0.0;
};

void bindValue(sqlite3_stmt* stmt, const Stored& v) {
    if (v.type == SQLITE_FLOAT)
        sqlite3_bind_double(stmt, 2, v.real);
    else
        sqlite3_bind_int64(stmt, 2, v.integer);
}

// Codes that mean the file can be read but this process may not write it, as opposed to a file that
// is missing, damaged or locked for a moment.
bool refusesWrites(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_AUTH;
}

// A refused write that will not go away by itself (a full disk, a file gone read-only, a failing
// device), as opposed to a lock another program holds for a moment.
bool cannotWrite(int code) {
    const int primary = code & 0xff;
    return refusesWrites(code) || primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

// Why this process may not write the file, or empty. Asked before SQLite is: a store that cannot
// write its log opens, reads and only fails at the first write, by which time it has logged errors
// for what is a plain read-only save. (A process with the right to write anything passes.)
std::string whyNotWritable(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK) != 0)
        return "its folder " + quoted(folder) + " cannot be written: " + std::strerror(errno);
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path p = file.string() + suffix;
        if (fs::exists(p, ec) && ::access(p.c_str(), W_OK) != 0)
            return quoted(p) + " cannot be written: " + std::strerror(errno);
    }
    return {};
}

// True unless the file is known to be missing: one that cannot even be looked at is tried, so that
// the reason it cannot be opened is the one logged.
bool mayExist(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec) || ec;
}

// A path as a file: URI, which gives '%', '?' and '#' meanings of their own.
std::string uriOf(const fs::path& file) {
    std::string out = "file:";
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

void bindKey(sqlite3_stmt* stmt, std::string_view key) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
    sqlite3_bind_text(stmt, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

} // namespace

namespace detail {
struct ProgressStoreState {
    // Declared first so that it is closed after the statements are finalized.
    sqlite::Connection db;
    sqlite::Statement read;
    sqlite::Statement write;
    sqlite::Statement removeAll;
    sqlite::Statement listKeys;
    // Null for a store in memory or a file without a log. Declared after the connection so that it
    // stops first: with its own connection closed, closing this one, the last, folds what is left of
    // the log into the file and removes the log.
    std::unique_ptr<CheckpointWorker> checkpointer;
    std::chrono::steady_clock::time_point busySince;
    // Writes the file refused, newest value per key. Reads see them, so the session stays consistent
    // with itself, and every later write tries to save them all again first.
    std::map<std::string, Stored, std::less<>> unsaved;
    // A deleteAll the file refused: for this session the file's values are gone.
    bool unsavedClear = false;
    bool persistent = false;
    bool readOnly = false;
    bool inUseElsewhere = false;
    bool readFailing = false;
    bool writeFailing = false;
    // Said once per store: the first time it knows progress will not be kept.
    bool warned = false;
    std::optional<std::string> notice;
};
} // namespace detail

namespace {
using detail::CheckpointWorker;
using detail::ProgressStoreState;

// SQLite's own busy handler sleeps a whole millisecond before its first retry.
int waitForLock(void* state, int attempt) {
    auto& since = static_cast<ProgressStoreState*>(state)->busySince;
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) since = now;
    const auto waited = now - since;
    if (waited >= kBusyTimeout) return 0;
    if (waited < kBusySpin)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

struct Attempt {
    std::unique_ptr<ProgressStoreState> state;
    sqlite::Result result;
};

Attempt fail(sqlite::Result r) {
    return {nullptr, std::move(r)};
}

// Opens `path` and readies it; any failure says whether the file is damaged or merely unusable.
Attempt connect(const std::string& path, bool persistent, const fs::path& file) {
    auto state = std::make_unique<ProgressStoreState>();
    state->persistent = persistent;
    sqlite::Result r = sqlite::openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, state->db);
    if (!r.ok()) return fail(std::move(r));
    sqlite3* db = state->db.get();
    // SQLite quietly opens a file it may not write for reading only; every write would then fail.
    if (sqlite3_db_readonly(db, "main") == 1) return fail({SQLITE_READONLY, "the file is read-only"});
    sqlite3_busy_handler(db, waitForLock, state.get());

    // A file of garbage only shows itself on the first read, so read every page once up front: a store
    // that breaks halfway through a run would lose the writes after the break.
    {
        sqlite::Statement check;
        if (r = sqlite::prepare(db, "PRAGMA quick_check(1)", check); !r.ok()) return fail(std::move(r));
        const int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(sqlite::lastError(db, rc));
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!verdict || std::string_view(verdict) != "ok")
            return fail({SQLITE_CORRUPT, verdict ? verdict : "integrity check failed"});
    }

    // Before anything that writes: switching to WAL rewrites the header of a file we may not own.
    int version = 0;
    {
        sqlite::Statement query;
        if (r = sqlite::prepare(db, "PRAGMA user_version", query); !r.ok()) return fail(std::move(r));
        const int rc = sqlite3_step(query.get());
        if (rc != SQLITE_ROW) return fail(sqlite::lastError(db, rc));
        version = sqlite3_column_int(query.get(), 0);
    }
    if (version > kFormatVersion)
        return fail({SQLITE_ERROR, "it was written in format " + std::to_string(version) +
                                       ", newer than this build's " + std::to_string(kFormatVersion)});
    bool wal = false;
    if (persistent) {
        // A write must outlive the process being killed at any moment after it returned. In WAL mode a
        // commit is appended to the log with write() before it returns, so once it has returned it sits
        // in the kernel's cache and reaches the disk even if the process dies; synchronous=NORMAL only
        // gives up the fsync that would also survive a power cut, which would cost every write a disk
        // flush on the game thread.
        sqlite::Statement mode;
        if (r = sqlite::prepare(db, "PRAGMA journal_mode=WAL", mode); !r.ok()) return fail(std::move(r));
        const int rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return fail(sqlite::lastError(db, rc));
        const auto* chosen = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
        wal = chosen && std::string_view(chosen) == "wal";
        if (!wal)
            Debug::logWarning("Saved progress " + quoted(file) +
                              " cannot use a write-ahead log here; writes will be slower");
    }
    // SQLite's own checkpoints would run inside whichever write crosses the threshold, i.e. in a frame,
    // and wait there for two disk flushes; a worker thread runs them instead (see below). A log that has
    // been copied whole is reused from its start but keeps its size on disk, hence the size limit.
    r = sqlite::exec(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; "
                         "PRAGMA journal_size_limit=6291456");
    if (!r.ok()) return fail(std::move(r));

    {
        sqlite::Transaction schema(db);
        if (!schema.begun().ok()) return fail(schema.begun());
        // No type on `value`: SQLite then keeps whatever was bound, INTEGER or REAL, and typeof() tells
        // the two apart without a second column.
        r = sqlite::exec(db,
                         "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                         "WITHOUT ROWID");
        if (!r.ok()) return fail(std::move(r));
        if (version != kFormatVersion) {
            const std::string stamp = "PRAGMA user_version=" + std::to_string(kFormatVersion);
            if (r = sqlite::exec(db, stamp.c_str()); !r.ok()) return fail(std::move(r));
        }
        if (r = schema.commit(); !r.ok()) return fail(std::move(r));
    }

    // The type comparison matters: SQLite finds 3 and 3.0 equal, yet setFloat(3) over the int 3 must
    // leave a float behind. An unchanged value writes nothing, so repeated writes cost no log pages.
    const std::pair<sqlite::Statement*, const char*> statements[] = {
        {&state->read, "SELECT value FROM prefs WHERE key = ?1"},
        {&state->write,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE "
         "SET value = excluded.value "
         "WHERE prefs.value IS NOT excluded.value OR typeof(prefs.value) <> typeof(excluded.value)"},
        {&state->removeAll, "DELETE FROM prefs"},
        {&state->listKeys, "SELECT key FROM prefs ORDER BY key"},
    };
    for (const auto& [stmt, sql] : statements)
        if (r = sqlite::prepare(db, sql, *stmt); !r.ok()) return fail(std::move(r));

    // Last, so that no failed attempt starts a thread.
    if (wal) {
        std::string why;
        state->checkpointer = CheckpointWorker::start(path, db, why);
        if (!state->checkpointer) {
            // Still bounded, at the price of a write now and then waiting for the copy.
            sqlite3_wal_autocheckpoint(db, CheckpointWorker::kPassFrames);
            Debug::logWarning("Saved progress " + quoted(file) +
                              " cannot be checkpointed in the background (" + why +
                              "); some writes will wait for it");
        }
    }
    return {std::move(state), {}};
}

// Some keys are read every frame, so a store that has started failing would repeat its line sixty
// times a second; one line per run of failures is enough to find it.
// Reads and writes count their runs apart: a write the file refuses does not stop the reads of the
// same run from working, and those must not make every refused write log again.
template <class Describe> void report(ProgressStoreState& s, bool& failing, int rc, Describe what) {
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        failing = false;
        return;
    }
    if (failing) return;
    failing = true;
    Debug::logError(what() + ": " + sqlite::lastError(s.db.get(), rc).message +
                    " (repeats are not logged until it works again)");
}

Stored readValue(ProgressStoreState& s, std::string_view key, const fs::path& file) {
    if (!s.unsaved.empty() || s.unsavedClear) {
        if (auto it = s.unsaved.find(key); it != s.unsaved.end()) return it->second;
        if (s.unsavedClear) return {};
    }
    Stored out;
    sqlite::StatementUse use(s.read.get());
    bindKey(use.get(), key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) {
        out.type = sqlite3_column_type(use.get(), 0);
        out.integer = sqlite3_column_int64(use.get(), 0);
        out.real = sqlite3_column_double(use.get(), 0);
    }
    report(s, s.readFailing, rc,
           [&] { return "Could not read \"" + std::string(key) + "\" from saved progress " + quoted(file); });
    return out;
}

// The worker cannot write to the debug log itself; its troubles surface on the game thread.
void relayCheckpointProblems(ProgressStoreState& s, const fs::path& file) {
    if (!s.checkpointer) return;
    if (auto problem = s.checkpointer->takeProblem())
        Debug::logWarning("Could not checkpoint saved progress " + quoted(file) + ": " + *problem +
                          " (the writes are safe in its log; repeats are not logged until it works again)");
}

std::string cannotSaveNotice(const fs::path& file) {
    return "Progress cannot be saved: " + file.filename().string() +
           " cannot be written. Playing on; what changes now will not be kept.";
}

// Once per store, in the log and for the screen. A lock another program holds for a moment is not
// worth the player's attention; a file that refuses writes is.
void warnCannotSave(ProgressStoreState& s, const fs::path& file, const std::string& why) {
    if (s.warned) return;
    s.warned = true;
    s.notice = cannotSaveNotice(file);
    Debug::logWarning("Saved progress " + quoted(file) + " cannot be written (" + why +
                      "); playing on with the values in memory, which are saved only if the file can be "
                      "written again before the game ends");
}

// Saves every refused write in one transaction, so that the file never holds half of them.
void retryUnsaved(ProgressStoreState& s, const fs::path& file) {
    sqlite3* db = s.db.get();
    int rc = SQLITE_DONE;
    {
        sqlite::Transaction tx(db);
        rc = tx.begun().ok() ? SQLITE_DONE : tx.begun().code;
        if (rc == SQLITE_DONE && s.unsavedClear) {
            sqlite::StatementUse use(s.removeAll.get());
            rc = sqlite3_step(use.get());
        }
        for (auto it = s.unsaved.begin(); it != s.unsaved.end() && rc == SQLITE_DONE; ++it) {
            sqlite::StatementUse use(s.write.get());
            bindKey(use.get(), it->first);
            bindValue(use.get(), it->second);
            rc = sqlite3_step(use.get());
        }
        if (rc == SQLITE_DONE || rc == SQLITE_OK) rc = tx.commit().code;
        if (rc == SQLITE_OK) rc = SQLITE_DONE;
    }
    report(s, s.writeFailing, rc, [&] { return "Could not save progress to " + quoted(file); });
    if (rc == SQLITE_DONE) {
        s.unsaved.clear();
        s.unsavedClear = false;
    } else if (cannotWrite(rc)) {
        warnCannotSave(s, file, sqlite::lastError(db, rc).message);
    }
}

void writeValue(ProgressStoreState& s, std::string_view key, const fs::path& file, const Stored& value) {
    if (s.checkpointer) s.checkpointer->keepUp();
    if (!s.unsaved.empty() || s.unsavedClear) {
        s.unsaved.insert_or_assign(std::string(key), value);
        retryUnsaved(s, file);
        relayCheckpointProblems(s, file);
        return;
    }
    int rc;
    {
        sqlite::StatementUse use(s.write.get());
        bindKey(use.get(), key);
        bindValue(use.get(), value);
        rc = sqlite3_step(use.get());
    }
    // The game does not look at write failures, so the log is the only place one can show.
    report(s, s.writeFailing, rc,
           [&] { return "Could not save \"" + std::string(key) + "\" to " + quoted(file); });
    if (rc != SQLITE_DONE) {
        s.unsaved.insert_or_assign(std::string(key), value);
        if (cannotWrite(rc)) warnCannotSave(s, file, sqlite::lastError(s.db.get(), rc).message);
    }
    relayCheckpointProblems(s, file);
}

// Copies every value of a save this process may only read into `into`. A save in write-ahead log
// mode needs the log's index file to be read, which a read-only folder may not let SQLite create;
// opened as immutable the file is read as it stands, which is the whole save when no log was left
// behind (the game folds its log in when it closes).
sqlite::Result readInto(ProgressStoreState& into, const fs::path& file) {
    sqlite::Result last{SQLITE_CANTOPEN, "no way to open it for reading worked"};
    for (const char* how : {"?mode=ro", "?immutable=1"}) {
        sqlite::Connection ro;
        sqlite::Result r =
            sqlite::openConnection(uriOf(file) + how, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, ro);
        if (!r.ok()) {
            last = std::move(r);
            continue;
        }
        sqlite3* db = ro.get();
        sqlite::Statement check;
        if (r = sqlite::prepare(db, "PRAGMA quick_check(1)", check); !r.ok()) {
            last = std::move(r);
            continue;
        }
        const int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) {
            last = sqlite::lastError(db, rc);
            if (last.damaged()) return last;
            continue;
        }
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!verdict || std::string_view(verdict) != "ok")
            return {SQLITE_CORRUPT, verdict ? verdict : "integrity check failed"};
        check.reset();

        sqlite::Statement query;
        if (r = sqlite::prepare(db, "PRAGMA user_version", query); !r.ok()) return r;
        if (sqlite3_step(query.get()) != SQLITE_ROW) return sqlite::lastError(db, SQLITE_ERROR);
        const int version = sqlite3_column_int(query.get(), 0);
        query.reset();
        if (version > kFormatVersion)
            return {SQLITE_ERROR, "it was written in format " + std::to_string(version) +
                                      ", newer than this build's " + std::to_string(kFormatVersion)};
        // A file that never had a value written has no table yet.
        if (version == 0) return {};

        if (std::string_view(how) == "?immutable=1") {
            std::error_code ec;
            const fs::path log = file.string() + "-wal";
            if (fs::exists(log, ec) && fs::file_size(log, ec) > 0)
                Debug::logWarning("Saved progress " + quoted(file) + " left a write-ahead log " +
                                  quoted(log) +
                                  " that cannot be read from this folder; the writes in it are not read");
        }
        sqlite::Statement rows;
        if (r = sqlite::prepare(db, "SELECT key, value FROM prefs", rows); !r.ok()) return r;
        int step;
        while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
            sqlite::StatementUse use(into.write.get());
            sqlite3_bind_value(use.get(), 1, sqlite3_column_value(rows.get(), 0));
            sqlite3_bind_value(use.get(), 2, sqlite3_column_value(rows.get(), 1));
            if (const int w = sqlite3_step(use.get()); w != SQLITE_DONE)
                return sqlite::lastError(into.db.get(), w);
        }
        if (step != SQLITE_DONE) return sqlite::lastError(db, step);
        return {};
    }
    return last;
}

} // namespace

ProgressStore::ProgressStore(fs::path file) : file_(std::move(file)) {
    open();
}

ProgressStore::~ProgressStore() {
    if (!state_ || !state_->checkpointer) return;
    state_->checkpointer->stop();
    relayCheckpointProblems(*state_, file_);
}

void ProgressStore::open() {
    if (file_.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file_.parent_path(), ec);
        if (ec) return openInMemory("cannot create its folder: " + ec.message());
    }
    detail::DataFolderLock::Result lock =
        detail::DataFolderLock::acquire(file_.has_parent_path() ? file_.parent_path() : fs::path("."));
    if (lock.outcome == detail::DataFolderLock::Outcome::InUse) {
        openReadOnly(lock.why);
        if (state_) state_->inUseElsewhere = true;
        return;
    }
    folderLock_ = std::move(lock.lock);
    if (const std::string why = whyNotWritable(file_); !why.empty()) return openReadOnly(why);
    if (lock.outcome == detail::DataFolderLock::Outcome::Unavailable)
        Debug::logWarning("Saved progress " + quoted(file_) +
                          " cannot keep a second copy of the game off its "
                          "folder (" +
                          lock.why + "); run only one copy on it");

    Attempt attempt = connect(file_.string(), true, file_);
    if (attempt.state) {
        state_ = std::move(attempt.state);
        return;
    }
    if (refusesWrites(attempt.result.code) && mayExist(file_)) return openReadOnly(attempt.result.message);
    if (!attempt.result.damaged()) return openInMemory(attempt.result.message);

    // The attempt's connection is already closed here; a file still open could not be renamed on every
    // platform. Nothing is deleted: the player or support may want those bytes back.
    std::string why;
    const std::optional<fs::path> aside = moveAside(file_, why);
    if (!aside) return openInMemory("it is damaged (" + attempt.result.message + ") and " + why);
    Debug::logError("Saved progress " + quoted(file_) + " is damaged (" + attempt.result.message +
                    "); moved it aside to " + quoted(*aside) + " and started afresh");
    attempt = connect(file_.string(), true, file_);
    if (attempt.state) {
        state_ = std::move(attempt.state);
        return;
    }
    openInMemory(attempt.result.message);
}

void ProgressStore::openInMemory(const std::string& why) {
    Debug::logError("Cannot use saved progress " + quoted(file_) + " (" + why +
                    "); running on a store in memory, progress will not be kept");
    Attempt attempt = connect(":memory:", false, file_);
    state_ = std::move(attempt.state);
    // Only running out of memory gets here; every call then does nothing and reads 0.
    if (!state_) {
        Debug::logError("Cannot create a store in memory either: " + attempt.result.message);
        return;
    }
    state_->warned = true;
    state_->notice = cannotSaveNotice(file_);
}

void ProgressStore::openReadOnly(const std::string& why) {
    Attempt attempt = connect(":memory:", false, file_);
    if (!attempt.state) return openInMemory(why + "; " + attempt.result.message);
    if (mayExist(file_)) {
        if (const sqlite::Result r = readInto(*attempt.state, file_); !r.ok())
            return openInMemory(why + ", and it cannot be read either: " + r.message);
    }
    state_ = std::move(attempt.state);
    state_->readOnly = true;
    state_->warned = true;
    state_->notice = cannotSaveNotice(file_);
    Debug::logWarning("Saved progress " + quoted(file_) + " cannot be written (" + why +
                      "); playing on with the progress read from it, but nothing changed from now on will be "
                      "kept");
}

int ProgressStore::getInt(std::string_view key) const {
    if (!state_) return 0;
    const Stored v = readValue(*state_, key, file_);
    if (v.type != SQLITE_INTEGER) return 0;
    // Only this class writes ints, all 32-bit; clamp what a tool may have put there instead of wrapping.
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(v.integer < lo ? lo : v.integer > hi ? hi : v.integer);
}

void ProgressStore::setInt(std::string_view key, int value) {
    if (!state_) return;
    writeValue(*state_, key, file_, Stored{SQLITE_INTEGER, value, 0.0});
}

float ProgressStore::getFloat(std::string_view key) const {
    if (!state_) return 0.0f;
    const Stored v = readValue(*state_, key, file_);
    // An int reads as its float value while a float never reads as an int: float readers (the
    // dashboard's distance) accept a whole number, but an int key read back truncated would hide that
    // something wrote the wrong kind.
    if (v.type == SQLITE_INTEGER) return static_cast<float>(v.integer);
    if (v.type == SQLITE_FLOAT) return static_cast<float>(v.real);
    return 0.0f;
}

void ProgressStore::setFloat(std::string_view key, float value) {
    if (!state_) return;
    if (std::isnan(value)) {
        // SQLite stores NaN as NULL, which would read back as a missing key; keep the old value instead.
        Debug::logWarning("Not saving \"" + std::string(key) + "\": the value is not a number");
        return;
    }
    writeValue(*state_, key, file_, Stored{SQLITE_FLOAT, 0, value});
}

bool ProgressStore::hasKey(std::string_view key) const {
    return state_ && readValue(*state_, key, file_).type != SQLITE_NULL;
}

void ProgressStore::deleteAll() {
    if (!state_) return;
    if (state_->checkpointer) state_->checkpointer->keepUp();
    int rc;
    {
        sqlite::StatementUse use(state_->removeAll.get());
        rc = sqlite3_step(use.get());
    }
    report(*state_, state_->writeFailing, rc,
           [&] { return "Could not clear saved progress " + quoted(file_); });
    state_->unsaved.clear();
    state_->unsavedClear = rc != SQLITE_DONE;
    if (rc != SQLITE_DONE && cannotWrite(rc))
        warnCannotSave(*state_, file_, sqlite::lastError(state_->db.get(), rc).message);
}

void ProgressStore::checkpoint() {
    if (!state_ || !state_->checkpointer) return;
    relayCheckpointProblems(*state_, file_);
    state_->checkpointer->request();
}

const fs::path& ProgressStore::file() const {
    return file_;
}

bool ProgressStore::persistent() const {
    return state_ && state_->persistent;
}

bool ProgressStore::readOnly() const {
    return state_ && state_->readOnly;
}

bool ProgressStore::inUseElsewhere() const {
    return state_ && state_->inUseElsewhere;
}

std::optional<std::string> ProgressStore::takeNotice() {
    if (!state_) return std::nullopt;
    return std::exchange(state_->notice, std::nullopt);
}

std::vector<std::string> ProgressStore::keys() const {
    std::vector<std::string> out;
    if (!state_) return out;
    if (!state_->unsavedClear) {
        sqlite::StatementUse use(state_->listKeys.get());
        int rc;
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
            out.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(use.get(), 0)));
        }
        report(*state_, state_->readFailing, rc,
               [&] { return "Could not list saved progress " + quoted(file_); });
    }
    if (state_->unsaved.empty()) return out;
    std::set<std::string> all(out.begin(), out.end());
    for (const auto& [key, value] : state_->unsaved)
        all.insert(key);
    return {all.begin(), all.end()};
}

} // namespace engine
