#pragma once
// The desktop's web requests: libcurl on one worker thread, many requests at once, with time-outs, a
// size limit, verified TLS and no scheme but http and https (redirects included).
#include "platform/Web.h"

#include <memory>

namespace platform {

class CurlWeb : public Web {
public:
    struct Options {
        long connectTimeoutMs = 10'000;
        long timeoutMs = 30'000;          // the whole request
        std::size_t maxBytes = 16u << 20; // body size limit
        long maxRedirects = 5;
        bool offline = false; // every request fails as with no network
    };

    CurlWeb();
    explicit CurlWeb(Options options);
    ~CurlWeb() override; // requests still running end with an error

    using Web::get;
    using Web::getImage;
    std::shared_ptr<WebRequest> get(const std::string& url, const WebLimits& limits) override;
    std::shared_ptr<WebRequest> getImage(const std::string& url, const WebLimits& limits) override;

private:
    std::shared_ptr<WebRequest> start(const std::string& url, WebKind kind, const WebLimits& limits);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
