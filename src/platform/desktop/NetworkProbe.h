// Whether this machine has a usable network: an interface that is up, is not the loopback, and
// has a routable address. The desktop backend answers Application::Reachability with it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Platform.h"

namespace engine {

struct NetworkInterfaceInfo {
    std::string name;
    bool up = false;
    bool loopback = false;
    // An IPv4 or IPv6 address that is not link-local (169.254/16, fe80::/10): a link-local
    // address appears without any network behind it.
    bool routableAddress = false;
};

// The desktop cannot tell a carrier from a local network; any usable interface counts as local.
inline NetworkReachability ReachabilityOf(const std::vector<NetworkInterfaceInfo>& interfaces) {
    for (const NetworkInterfaceInfo& i : interfaces) {
        if (i.up && !i.loopback && i.routableAddress) return NetworkReachability::ViaLocalArea;
    }
    return NetworkReachability::NotReachable;
}

// One entry per interface address of this machine (getifaddrs); empty when it cannot be read.
std::vector<NetworkInterfaceInfo> ReadNetworkInterfaces();

inline NetworkReachability MachineReachability() { return ReachabilityOf(ReadNetworkInterfaces()); }

}  // namespace engine
