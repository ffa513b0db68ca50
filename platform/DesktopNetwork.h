#pragma once
// Desktop reachability: the settings switch, and some network interface other than loopback up and
// running with an address.
#include "platform/Network.h"

namespace platform {

class DesktopNetwork : public Network {
public:
    explicit DesktopNetwork(bool allowed = true) : allowed_(allowed) {}
    bool isReachable() const override { return allowed_ && anyInterfaceUp(); }
    static bool anyInterfaceUp();

private:
    bool allowed_;
};

} // namespace platform
