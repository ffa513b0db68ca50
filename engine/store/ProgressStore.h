#pragma once
// One SQLite database file of named int and float values: the player's progress that outlives a run.
// Every write is on disk (in the OS's hands) when it returns; there is nothing to flush. A worker thread
// keeps the write-ahead log short, so no write waits for a checkpoint.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace detail {
struct ProgressStoreState;
}

class ProgressStore {
public:
    // Creates the folder and the file as needed. A damaged file is moved aside and replaced by a fresh
    // one; a file that cannot be used at all leaves the store running in memory. Never throws for
    // either: the game has to start.
    explicit ProgressStore(std::filesystem::path file);
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    int getInt(std::string_view key) const;
    void setInt(std::string_view key, int value);
    float getFloat(std::string_view key) const;
    void setFloat(std::string_view key, float value);
    bool hasKey(std::string_view key) const;
    void deleteAll();

    // Asks for the write-ahead log to be folded back into the database now rather than when it next
    // grows past its threshold. Returns at once: a worker thread does the copy, so a quiet moment such
    // as a scene load can ask without costing a frame.
    void checkpoint();

    const std::filesystem::path& file() const;
    // False when the file could not be used and values live only until the process ends.
    bool persistent() const;
    std::vector<std::string> keys() const;

private:
    void open();
    void openInMemory(const std::string& why);

    std::filesystem::path file_;
    std::unique_ptr<detail::ProgressStoreState> state_;
};

} // namespace engine
