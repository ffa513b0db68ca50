/*
 * Runs SQL text over one SQLite connection and returns results as strings. The constructor makes
 * the only attempt to open; exec and rows check ok() first, so a failed open keeps its message
 * through later calls. Otherwise each call replaces the shared error text, so read it before the
 * next one.
 */
#include "engine/store/SqlDatabase.h"

#include "engine/store/detail/SqliteHandle.h"

namespace engine {
namespace detail {

struct SqlDatabaseState {
    std::filesystem::path file;
    sqlite::Connection db;
    std::string error;
};

} // namespace detail

namespace {

std::string describe(const std::filesystem::path& file, const sqlite::Result& r) {
    return file.string() + ": " + r.message;
}

} // namespace

SqlDatabase::SqlDatabase(const std::filesystem::path& file)
    : state_(std::make_unique<detail::SqlDatabaseState>()) {
    state_->file = file;
    const sqlite::Result r =
        sqlite::openConnection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, state_->db);
    if (!r.ok()) state_->error = describe(file, r);
}

SqlDatabase::~SqlDatabase() = default;

bool SqlDatabase::ok() const {
    // openConnection fills the handle only on success, so null means the open failed.
    return state_->db != nullptr;
}

const std::string& SqlDatabase::error() const {
    return state_->error;
}

bool SqlDatabase::exec(std::string_view sql) {
    if (!ok()) return false;
    // The copy supplies the terminating NUL a string_view may lack. Statements before a failing
    // one are not undone.
    const sqlite::Result r = sqlite::exec(state_->db.get(), std::string(sql).c_str());
    state_->error = r.ok() ? std::string() : describe(state_->file, r);
    return r.ok();
}

std::vector<std::vector<std::string>> SqlDatabase::rows(std::string_view sql) {
    std::vector<std::vector<std::string>> out;
    if (!ok()) return out;
    sqlite::Statement stmt;
    sqlite::Result r = sqlite::prepare(state_->db.get(), sql, stmt);
    // Text with no statement in it (blank, a comment) prepares to nothing and has no rows.
    int rc = SQLITE_DONE;
    while (r.ok() && stmt && (rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::vector<std::string>& row = out.emplace_back();
        for (int i = 0, n = sqlite3_column_count(stmt.get()); i < n; ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), i));
            row.emplace_back(text ? text : "");
        }
    }
    // After a failed prepare rc is still SQLITE_DONE, so r keeps that error; a step ending in
    // SQLITE_BUSY becomes one here.
    if (r.ok() && rc != SQLITE_DONE) r = sqlite::lastError(state_->db.get(), rc);
    if (!r.ok()) {
        // Drops rows read before the failure.
        out.clear();
        state_->error = describe(state_->file, r);
    } else {
        state_->error.clear();
    }
    return out;
}

} // namespace engine
