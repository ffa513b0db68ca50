/*
 * Records each request with its limits and holds it until finishAll() completes it from the table,
 * or with a 404 when its address is not there.
 */
#include "platform/FakeWeb.h"

namespace platform {

std::shared_ptr<WebRequest> FakeWeb::track(const std::string& url, WebKind kind, const WebLimits& bounds) {
    requested.push_back(url);
    limits.push_back(bounds);
    auto r = std::make_shared<WebRequest>(url, kind);
    requests_.push_back(r);
    return r;
}

void FakeWeb::finishAll() {
    for (auto& r : requests_) {
        // A request that is already done keeps the result it has.
        if (r->isDone()) continue;
        auto it = responses.find(r->url());
        r->complete(it != responses.end() ? it->second
                                          : WebResult{404, {}, "HTTP/1.1 404 Not Found", nullptr});
    }
    // The batch is dropped, so the next call answers newer requests only.
    requests_.clear();
}

std::vector<std::shared_ptr<WebRequest>> FakeWeb::pending() const {
    std::vector<std::shared_ptr<WebRequest>> out;
    for (auto& r : requests_)
        if (!r->isDone()) out.push_back(r);
    return out;
}

} // namespace platform
