#pragma once
// Whether the device can reach the internet, as far as a cheap look can tell (no traffic is sent).
namespace platform {

class Network {
public:
    virtual ~Network() = default;
    virtual bool isReachable() const = 0;
};

} // namespace platform
