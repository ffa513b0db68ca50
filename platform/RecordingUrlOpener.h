#pragma once
// Test double of the URL handler: keeps every address it was asked to open, and applies the same
// scheme rule as the desktop handler.
#include "platform/UrlOpener.h"
#include "platform/WebAddress.h"

#include <vector>

namespace platform {

class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override {
        requested.push_back(url);
        const bool ok = isWebAddress(url);
        if (ok) opened.push_back(url);
        return ok;
    }

    std::vector<std::string> requested; // everything asked for
    std::vector<std::string> opened;    // what a real handler would have opened
};

} // namespace platform
