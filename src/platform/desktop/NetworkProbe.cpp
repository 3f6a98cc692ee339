/*
 * Lists the machine's interface addresses through getifaddrs and notes, for each, the flags and
 * whether the address could lead anywhere. ReachabilityOf then looks for a single entry that meets
 * all the conditions.
 */
#include "platform/desktop/NetworkProbe.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace engine {

namespace {

bool Routable(const sockaddr* address) {
    // getifaddrs leaves the address null for an interface that has none.
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        const uint32_t host = ntohl(in->sin_addr.s_addr);
        return host != 0 && (host >> 16) != 0xA9FE;  // not 0.0.0.0, not 169.254/16
    }
    if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) && !IN6_IS_ADDR_UNSPECIFIED(&in6->sin6_addr);
    }
    // Other families, such as Linux's link-layer entries, carry no IP address.
    return false;
}

}  // namespace

std::vector<NetworkInterfaceInfo> ReadNetworkInterfaces() {
    std::vector<NetworkInterfaceInfo> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        NetworkInterfaceInfo info;
        info.name = a->ifa_name ? a->ifa_name : "";
        info.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        info.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        info.routableAddress = Routable(a->ifa_addr);
        out.push_back(std::move(info));
    }
    freeifaddrs(list);
    return out;
}

}  // namespace engine
