#include "platform/XdgUrlOpener.h"

#include "engine/core/Debug.h"
#include "platform/WebAddress.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

XdgUrlOpener::~XdgUrlOpener() {
    reap(false);
}

bool XdgUrlOpener::open(const std::string& url) {
    reap(false);
    if (!isWebAddress(url)) {
        engine::Debug::logWarning("URL handler refused \"" + url +
                                  "\": only http and https addresses are opened");
        return false;
    }
    // The vector is the whole command: the address is one argument, whatever characters it holds.
    std::string program = program_;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine::Debug::logWarning("URL handler: cannot start " + program_ + " for \"" + url +
                                  "\": " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void XdgUrlOpener::waitForHandlers() {
    reap(true);
}

void XdgUrlOpener::reap(bool block) {
    // Finished handlers are collected whenever we pass by, so none lingers as a zombie for long.
    std::erase_if(children_, [block](pid_t pid) {
        int status = 0;
        pid_t r;
        do
            r = waitpid(pid, &status, block ? 0 : WNOHANG);
        while (r < 0 && errno == EINTR);
        return r != 0;
    });
}

} // namespace platform
