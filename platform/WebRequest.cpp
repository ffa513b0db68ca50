/*
 * Stores a finished request's result, decoding images first, and publishes it through the done
 * flag that the getters check.
 */
#include "platform/WebRequest.h"

namespace platform {

const WebResult WebRequest::empty_{};

std::string WebRequest::text() const {
    const auto& b = bytes();
    return {b.begin(), b.end()};
}

void WebRequest::complete(WebResult result) {
    if (isDone()) return;
    if (kind_ == WebKind::Image && result.error.empty() && !result.texture) {
        std::string why;
        result.texture = engine::Texture::decode(result.body, url_, &why);
        if (!result.texture) result.error = why;
    }
    result_ = std::move(result);
    // Set last: a reader that sees true also sees the whole of result_.
    done_.store(true, std::memory_order_release);
}

} // namespace platform
