#pragma once
// Keeps a second copy of the game off a data folder this one is writing to. Two copies writing one
// save each believe their own values, and SQLite turns the one that loses a race for the write lock
// into a write that never happened. The lock is an flock() on a file in the folder: the kernel drops
// it when the process ends, however it ends, so a crash never leaves the folder locked.
//
// Held per process and folder: every store of one process on one folder shares it, and it is released
// when the last of them closes. A child forked while it is held does not keep it.
#include <filesystem>
#include <memory>
#include <string>

namespace engine::detail {

class DataFolderLock {
public:
    enum class Outcome {
        Held,        // this process has the folder
        InUse,       // another process has it
        Unavailable, // no lock can be had here (a folder that cannot be written, a file system
                     // without locks); nobody can be kept off
    };
    struct Result {
        std::shared_ptr<DataFolderLock> lock; // set when Held
        Outcome outcome = Outcome::Unavailable;
        std::string why; // for InUse and Unavailable
    };

    static constexpr const char* kFileName = "downtown.lock";

    static Result acquire(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    DataFolderLock(std::string key, int fd) : key_(std::move(key)), fd_(fd) {}
    static void forgetInChild();

    std::string key_;
    int fd_;
};

} // namespace engine::detail
