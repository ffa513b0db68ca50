#pragma once
// Owning handles over SQLite's C objects, so the store never leaks a connection or a statement on an
// early return. Only the store's own sources include this; game code sees ProgressStore alone.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace engine::sqlite {

struct CloseConnection {
    void operator()(sqlite3* db) const noexcept;
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* stmt) const noexcept;
};

using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The result of a call: SQLite's (extended) code and its message, read at once because the
// connection's error text is overwritten by the next call.
struct Result {
    int code = SQLITE_OK;
    std::string message;

    bool ok() const { return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE; }
    // Codes that mean the file itself is not a sound database, as opposed to one we cannot reach.
    bool damaged() const { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }
};

Result openConnection(const std::string& path, int flags, Connection& out);
Result prepare(sqlite3* db, std::string_view sql, Statement& out);
// Runs statements that return no rows we need.
Result exec(sqlite3* db, const char* sql);
Result lastError(sqlite3* db, int code);

// Resets a kept statement when the use ends. A statement left mid-step holds its read transaction
// open, and in WAL mode an open reader stops every checkpoint from getting past it.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

// Rolls back unless committed, so a failure halfway through a change leaves the file as it was.
class Transaction {
public:
    explicit Transaction(sqlite3* db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const Result& begun() const { return begun_; }
    Result commit();

private:
    sqlite3* db_;
    Result begun_;
    bool open_ = false;
};

} // namespace engine::sqlite
