#include "engine/store/detail/DataFolderLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>

namespace engine::detail {
namespace fs = std::filesystem;

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<DataFolderLock>> held;
};

Registry& registry() {
    // Never destroyed: a store closed while statics are torn down at exit still finds it.
    static Registry* r = new Registry;
    return *r;
}

// The folder as one name whatever path reached it, so that "data" and "./data" share one lock.
std::string keyOf(const fs::path& folder) {
    std::error_code ec;
    fs::path canonical = fs::canonical(folder, ec);
    return (ec ? fs::absolute(folder, ec) : canonical).lexically_normal().string();
}

} // namespace

DataFolderLock::Result DataFolderLock::acquire(const fs::path& folder) {
    static const bool atFork = [] {
        // The fork's child holds the lock only through the descriptors it inherited, which it closes
        // here; the parent keeps its own. Holding the registry's mutex across the fork keeps the child
        // from inheriting it locked.
        pthread_atfork([] { registry().mutex.lock(); }, [] { registry().mutex.unlock(); },
                       [] {
                           forgetInChild();
                           registry().mutex.unlock();
                       });
        return true;
    }();
    (void)atFork;

    Registry& r = registry();
    const std::string key = keyOf(folder);
    std::lock_guard guard(r.mutex);
    if (auto it = r.held.find(key); it != r.held.end())
        if (auto lock = it->second.lock()) return {std::move(lock), Outcome::Held, {}};

    const fs::path file = fs::path(key) / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file made by another user (or left read-only) can still be locked through a descriptor
    // opened for reading.
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {nullptr, Outcome::Unavailable, "cannot open " + file.string() + ": " + std::strerror(errno)};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return {nullptr, Outcome::InUse, "another copy of the game is using " + key};
        return {nullptr, Outcome::Unavailable, "cannot lock " + file.string() + ": " + std::strerror(error)};
    }
    std::shared_ptr<DataFolderLock> lock(new DataFolderLock(key, fd));
    r.held[key] = lock;
    return {std::move(lock), Outcome::Held, {}};
}

DataFolderLock::~DataFolderLock() {
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    // Closing the last descriptor of the open file releases the lock; a child forked meanwhile closed
    // its copies, so this is the last.
    if (fd_ >= 0) ::close(fd_);
    if (auto it = r.held.find(key_); it != r.held.end() && it->second.expired()) r.held.erase(it);
}

void DataFolderLock::forgetInChild() {
    for (auto& [key, weak] : registry().held)
        if (auto lock = weak.lock()) {
            ::close(lock->fd_);
            lock->fd_ = -1;
        }
    registry().held.clear();
}

} // namespace engine::detail
