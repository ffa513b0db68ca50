#pragma once
// Test double of the web: answers come from a table the test fills, when the test says so.
#include "platform/Web.h"

#include <map>
#include <vector>

namespace platform {

class FakeWeb : public Web {
public:
    using Web::get;
    using Web::getImage;
    std::shared_ptr<WebRequest> get(const std::string& url, const WebLimits& limits) override {
        return track(url, WebKind::Text, limits);
    }
    std::shared_ptr<WebRequest> getImage(const std::string& url, const WebLimits& limits) override {
        return track(url, WebKind::Image, limits);
    }

    // Answers every pending request from `responses` (an address not in it fails with an error).
    void finishAll();
    std::vector<std::shared_ptr<WebRequest>> pending() const;

    std::map<std::string, WebResult> responses;
    std::vector<std::string> requested; // every address asked for, in order
    std::vector<WebLimits> limits;      // the bounds each asked for, in the same order

private:
    std::shared_ptr<WebRequest> track(const std::string& url, WebKind kind, const WebLimits& limits);
    std::vector<std::shared_ptr<WebRequest>> requests_;
};

} // namespace platform
