#pragma once
// The system's URL handler: opens a web address in the default browser. Other schemes are refused.
#include <string>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False (and a log line) when the address is refused or the handler cannot be started.
    virtual bool open(const std::string& url) = 0;
};

} // namespace platform
