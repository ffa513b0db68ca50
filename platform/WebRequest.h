#pragma once
// One HTTP GET in flight: started by a Web, finished on its worker thread, polled from the main
// thread (a routine waits with `waitUntil([r] { return r->isDone(); })`). The results read empty until
// the request is done.
#include "engine/render/Texture.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class WebKind { Text, Image };

// Tighter bounds one request may ask for than the web's own; 0 keeps the web's.
struct WebLimits {
    std::size_t maxBytes = 0; // body size
    long timeoutMs = 0;       // the whole request
};

struct WebResult {
    long status = 0; // HTTP status; 0 when no response came
    std::vector<std::uint8_t> body;
    std::string error;                        // empty on success
    std::shared_ptr<engine::Texture> texture; // images only
};

class WebRequest {
public:
    WebRequest(std::string url, WebKind kind) : url_(std::move(url)), kind_(kind) {}
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    WebKind kind() const { return kind_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }

    const std::string& error() const { return isDone() ? result_.error : empty_.error; }
    long status() const { return isDone() ? result_.status : 0; }
    const std::vector<std::uint8_t>& bytes() const { return isDone() ? result_.body : empty_.body; }
    std::string text() const;
    const std::shared_ptr<engine::Texture>& texture() const {
        return isDone() ? result_.texture : empty_.texture;
    }

    // For Web implementations: stores the result, once, from any thread. An image result without a
    // texture is decoded here.
    void complete(WebResult result);

private:
    static const WebResult empty_;
    std::string url_;
    WebKind kind_;
    WebResult result_;
    std::atomic<bool> done_{false};
};

} // namespace platform
