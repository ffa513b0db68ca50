#pragma once
// Desktop URL handler: hands http and https addresses to xdg-open, started directly with an argument
// vector so no shell ever reads the address.
#include "platform/UrlOpener.h"

#include <sys/types.h>

#include <vector>

namespace platform {

class XdgUrlOpener : public UrlOpener {
public:
    // `program` is looked up on PATH; tests point it at a recorder.
    explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~XdgUrlOpener() override;

    bool open(const std::string& url) override;

    // Waits for every handler started so far (tests; the game never waits).
    void waitForHandlers();

private:
    void reap(bool block);
    std::string program_;
    std::vector<pid_t> children_;
};

} // namespace platform
