#pragma once
// One SQLite database file of named int and float values: the player's progress that outlives a run.
// Every write is on disk (in the OS's hands) when it returns; there is nothing to flush. A worker thread
// keeps the write-ahead log short, so no write waits for a checkpoint.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace detail {
struct ProgressStoreState;
class DataFolderLock;
} // namespace detail

class ProgressStore {
public:
    // Creates the folder and the file as needed. A damaged file is moved aside and replaced by a fresh
    // one. A save that can be read but not written (a read-only file or folder, or a folder another
    // copy of the game is using) is read into memory and played on from there; a file that cannot be
    // used at all leaves the store running in memory, empty. Never throws for any of these: the game
    // has to start.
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
    // True when the values were read from the file but nothing is written back to it.
    bool readOnly() const;
    // True when another process holds the data folder; the store is then read-only.
    bool inUseElsewhere() const;
    // A line for the player, once, the first time the store finds it cannot keep progress (at open, or
    // when a write is refused); empty after that and for a store that saves.
    std::optional<std::string> takeNotice();
    std::vector<std::string> keys() const;

private:
    void open();
    void openInMemory(const std::string& why);
    void openReadOnly(const std::string& why);

    std::filesystem::path file_;
    // Before the state, so that it is released after the connections close.
    std::shared_ptr<detail::DataFolderLock> folderLock_;
    std::unique_ptr<detail::ProgressStoreState> state_;
};

} // namespace engine
