/*
 * Extracts the lowercased scheme before "://" and uses it to recognise http and https addresses. A
 * missing or malformed scheme comes back empty, which matches neither.
 */
#include "platform/WebAddress.h"

#include <cctype>

namespace platform {

std::string addressScheme(std::string_view address) {
    const auto colon = address.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char c : address.substr(0, colon)) {
        // isalnum and tolower are undefined for negative char values, hence the unsigned cast.
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(u));
    }
    return scheme;
}

bool isWebAddress(std::string_view address) {
    const std::string scheme = addressScheme(address);
    // An address is more than its scheme: "https://" alone names nothing.
    return (scheme == "http" || scheme == "https") && address.size() > scheme.size() + 3;
}

} // namespace platform
