#pragma once
// A plain connection to a SQLite file, for tools and tests that look at saved data from outside the
// progress store: a trigger that logs the store's writes, a lock held as another process would hold it.
// SQLite's own types stay in the store's sources.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace detail {
struct SqlDatabaseState;
}

class SqlDatabase {
public:
    // Opens the file, creating it when missing. When it cannot, ok() is false and error() says why;
    // every later call then fails the same way instead of touching anything.
    explicit SqlDatabase(const std::filesystem::path& file);
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    bool ok() const;
    // Runs statements whose rows are not needed; false, with error() set, when one fails.
    bool exec(std::string_view sql);
    // Every row of one query, each column as text (NULL as an empty string). Empty, with error() set,
    // when the query fails; error() is empty after a query that ran.
    std::vector<std::vector<std::string>> rows(std::string_view sql);
    const std::string& error() const;

private:
    std::unique_ptr<detail::SqlDatabaseState> state_;
};

} // namespace engine
