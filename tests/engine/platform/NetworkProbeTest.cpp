// The desktop's network reachability from the machine's interfaces.
#include <gtest/gtest.h>

#include "platform/desktop/NetworkProbe.h"

using engine::NetworkInterfaceInfo;
using engine::NetworkReachability;

// Feeds hand-made interface lists to ReachabilityOf, so the result doesn't depend on the machine
// running the test. The flags after each name stand for up, loopback and routable address, in that
// order; lo, down and linkLocalOnly each fail on exactly one of them. The last case shows that one
// usable interface is enough, even behind two unusable ones.
TEST(NetworkProbe, OnlyAnUpNonLoopbackInterfaceWithARoutableAddressCounts) {
    const NetworkInterfaceInfo lo{"lo", true, true, true};
    const NetworkInterfaceInfo wired{"eth0", true, false, true};
    const NetworkInterfaceInfo down{"eth0", false, false, true};
    const NetworkInterfaceInfo linkLocalOnly{"wlan0", true, false, false};
    const struct {
        const char* name;
        std::vector<NetworkInterfaceInfo> interfaces;
        NetworkReachability want;
    } cases[] = {
        {"nothing", {}, NetworkReachability::NotReachable},
        {"loopback only", {lo}, NetworkReachability::NotReachable},
        {"cable out", {lo, down}, NetworkReachability::NotReachable},
        {"no address yet", {lo, linkLocalOnly}, NetworkReachability::NotReachable},
        {"wired", {lo, wired}, NetworkReachability::ViaLocalArea},
        {"one of several", {down, linkLocalOnly, wired}, NetworkReachability::ViaLocalArea},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::ReachabilityOf(c.interfaces), c.want) << c.name;
}
