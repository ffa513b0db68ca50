#pragma once
// Test double of reachability: reachable until a test says otherwise.
#include "platform/Network.h"

namespace platform {

class FakeNetwork : public Network {
public:
    bool isReachable() const override { return reachable; }
    bool reachable = true;
};

} // namespace platform
