// isOnline against the real kernel, in network namespaces made for each case.

#include "host/namespace_sandbox.h"
#include "host/online.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <net/if.h>

namespace morvale {
namespace {

using testing::Sandbox;

/// A tun-mode link with a point-to-point IPv4 address, optionally up.
void makeTunLink(const Sandbox& box, bool up, bool withAddress)
{
    box.run("ip tuntap add dev tun0 mode tun");
    if (withAddress)
        box.run("ip addr add 10.8.0.2 peer 10.8.0.1 dev tun0");
    if (up)
        box.run("ip link set tun0 up");
}

void holdTun(const Sandbox& box)
{
    box.holdTunDevice("tun0", false);
    box.waitForLinkFlags("tun0", IFF_UP | IFF_RUNNING);
}

/// Links of the Ethernet kind, all up with carrier and an address.
void makeEthernetLikeLinks(const Sandbox& box)
{
    box.run("ip link set lo up");
    box.run("ip link add v0 type veth peer name v1");
    box.run("ip addr add 10.0.0.5/24 dev v0");
    box.run("ip addr add 10.0.0.6/24 dev v1");
    box.run("ip link set v0 up");
    box.run("ip link set v1 up");
    box.run("ip link add br0 type bridge");
    box.run("ip addr add 10.5.0.1/24 dev br0");
    box.run("ip link set br0 up");
    box.run("ip tuntap add dev tap0 mode tap");
    box.run("ip addr add 10.6.0.1/24 dev tap0");
    box.run("ip link set tap0 up");
    box.holdTunDevice("tap0", true);
    box.waitForLinkFlags("v0", IFF_UP | IFF_RUNNING);
    box.waitForLinkFlags("tap0", IFF_UP | IFF_RUNNING);
}

struct OnlineCase {
    friend void PrintTo(const OnlineCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    void (*prepare)(const Sandbox&);
    bool online;
};

class OnlineNamespaceTest : public ::testing::TestWithParam<OnlineCase> {};

TEST_P(OnlineNamespaceTest, ReadsTheKernelsLinks)
{
    MORVALE_SKIP_WITHOUT_NAMESPACES();
    const auto prepare = GetParam().prepare;
    const std::string answer = MORVALE_SANDBOX_OUTPUT([&](const Sandbox& box) {
        prepare(box);
        return std::string(isOnline() ? "online" : "offline");
    });
    EXPECT_EQ(answer, GetParam().online ? "online" : "offline");
}

INSTANTIATE_TEST_SUITE_P(
    Links, OnlineNamespaceTest,
    ::testing::Values(OnlineCase{"NothingButLoopback",
                                 [](const Sandbox& box) { box.run("ip link set lo up"); }, false},
                      OnlineCase{"TunUpWithAddressButNoCarrier",
                                 [](const Sandbox& box) { makeTunLink(box, true, true); }, false},
                      OnlineCase{"TunHeldOpenUpWithAddress",
                                 [](const Sandbox& box) {
                                     makeTunLink(box, true, true);
                                     holdTun(box);
                                 },
                                 true},
                      OnlineCase{"TunHeldOpenWithoutAddress",
                                 [](const Sandbox& box) {
                                     makeTunLink(box, true, false);
                                     holdTun(box);
                                 },
                                 false},
                      OnlineCase{"TunHeldOpenButDown",
                                 [](const Sandbox& box) {
                                     makeTunLink(box, false, true);
                                     box.holdTunDevice("tun0", false);
                                 },
                                 false},
                      OnlineCase{"EthernetLikeLinksOnly", makeEthernetLikeLinks, false},
                      OnlineCase{"TunBesideEthernetLikeLinks",
                                 [](const Sandbox& box) {
                                     makeEthernetLikeLinks(box);
                                     makeTunLink(box, true, true);
                                     holdTun(box);
                                 },
                                 true}),
    testing::RowName());

} // namespace
} // namespace morvale
