#pragma once
// HTTP(S) GET for texts and images. Requests run off the main thread; callers poll the handle.
#include "platform/WebRequest.h"

namespace platform {

class Web {
public:
    virtual ~Web() = default;
    [[nodiscard]] virtual std::shared_ptr<WebRequest> get(const std::string& url,
                                                          const WebLimits& limits) = 0;
    [[nodiscard]] virtual std::shared_ptr<WebRequest> getImage(const std::string& url,
                                                               const WebLimits& limits) = 0;
    [[nodiscard]] std::shared_ptr<WebRequest> get(const std::string& url) { return get(url, WebLimits{}); }
    [[nodiscard]] std::shared_ptr<WebRequest> getImage(const std::string& url) {
        return getImage(url, WebLimits{});
    }
};

} // namespace platform
