#pragma once
// The in-app browser view of the other phone platform. This build has none: both operations do nothing.
#include <string>

namespace game {

class SFSafariView {
public:
    static void LaunchUrl(const std::string& url);
    static void Dismiss();
};

} // namespace game
