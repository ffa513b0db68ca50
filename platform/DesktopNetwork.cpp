/*
 * Walks the system's interface list and stops at the first entry that has an IPv4 or IPv6 address
 * and is up, running and not loopback.
 */
#include "platform/DesktopNetwork.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>

namespace platform {

bool DesktopNetwork::anyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owned(list, freeifaddrs);
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // An entry may carry no address; reading its family would then dereference null.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) return true;
    }
    return false;
}

} // namespace platform
