#pragma once
// Opens an address in a browser tab over the game, through the phone's Java bridge.
#include <string>

namespace game {

class CustomTabs {
public:
    // Every Java reference taken is released, in reverse order, also when a step throws; the error
    // (a platform::JavaException) then passes on to the caller.
    static void LaunchURL(const std::string& url);
};

} // namespace game
