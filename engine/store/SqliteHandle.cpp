#include "engine/store/detail/SqliteHandle.h"

namespace engine::sqlite {

void CloseConnection::operator()(sqlite3* db) const noexcept {
    // _v2 so that a statement someone forgot to finalize delays the close instead of leaking the handle.
    sqlite3_close_v2(db);
}

void FinalizeStatement::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}

Result lastError(sqlite3* db, int code) {
    Result r{code, {}};
    if (r.ok()) return r;
    // The connection's message can be stale when the code came from elsewhere (e.g. a step), so prefer
    // it only when it describes the same failure.
    if (db && (sqlite3_extended_errcode(db) & 0xff) == (code & 0xff))
        r.message = sqlite3_errmsg(db);
    else
        r.message = sqlite3_errstr(code);
    return r;
}

Result openConnection(const std::string& path, int flags, Connection& out) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // SQLite hands back a connection even when opening fails; owning it at once frees it either way.
    Connection db(raw);
    Result r = lastError(db.get(), rc);
    if (r.ok()) {
        sqlite3_extended_result_codes(db.get(), 1);
        out = std::move(db);
    }
    return r;
}

Result prepare(sqlite3* db, std::string_view sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &raw, nullptr);
    Statement stmt(raw);
    Result r = lastError(db, rc);
    if (r.ok()) out = std::move(stmt);
    return r;
}

Result exec(sqlite3* db, const char* sql) {
    return lastError(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

Transaction::Transaction(sqlite3* db) : db_(db), begun_(exec(db, "BEGIN IMMEDIATE")), open_(begun_.ok()) {}

Transaction::~Transaction() {
    if (open_) exec(db_, "ROLLBACK");
}

Result Transaction::commit() {
    Result r = exec(db_, "COMMIT");
    if (r.ok()) open_ = false;
    return r;
}

} // namespace engine::sqlite
