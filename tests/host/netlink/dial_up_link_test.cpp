#include "host/netlink/dial_up_link.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include <arpa/inet.h>
#include <net/if.h>

namespace morvale {
namespace {

constexpr unsigned kUp = IFF_UP;
constexpr unsigned kRunning = IFF_RUNNING;
constexpr unsigned kPointToPoint = IFF_POINTOPOINT;
constexpr unsigned kEthernetLike = IFF_BROADCAST | IFF_MULTICAST;

struct LinkCase {
    friend void PrintTo(const LinkCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    unsigned flags;
    bool holdsIpv4;
    bool counts;
};

class DialUpLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(DialUpLinkTest, DecidesWhetherTheLinkCounts)
{
    EXPECT_EQ(isConnectedDialUpLink(GetParam().flags, GetParam().holdsIpv4), GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(
    Links, DialUpLinkTest,
    ::testing::Values(
        LinkCase{"PointToPointUpRunningWithAddress", kPointToPoint | kUp | kRunning | IFF_NOARP, true, true},
        LinkCase{"PointToPointWithoutCarrier", kPointToPoint | kUp, true, false},
        LinkCase{"PointToPointDown", kPointToPoint | kRunning, true, false},
        LinkCase{"PointToPointWithoutIpv4Address", kPointToPoint | kUp | kRunning, false, false},
        LinkCase{"EthernetUpRunningWithAddress", kEthernetLike | kUp | kRunning, true, false},
        LinkCase{"LoopbackUpRunningWithAddress", IFF_LOOPBACK | kUp | kRunning, true, false},
        LinkCase{"LoopbackMarkedPointToPoint", IFF_LOOPBACK | kPointToPoint | kUp | kRunning, true, false},
        LinkCase{"NoFlagsAtAll", 0, false, false}),
    testing::RowName());

constexpr unsigned kConnectedTun = kPointToPoint | kUp | kRunning | IFF_NOARP;
constexpr unsigned kTunWithoutCarrier = kPointToPoint | kUp | IFF_NOARP;
constexpr unsigned kEthernetUp = kEthernetLike | kUp | kRunning;

LinkFacts link(int ifindex, const char* name, unsigned flags)
{
    return LinkFacts{ifindex, name, flags, 0, {}, ""};
}

Ipv4AddressFacts addressOn(int ifindex, const char* text)
{
    Ipv4AddressFacts address{ifindex, {}, 24, 0};
    EXPECT_EQ(inet_pton(AF_INET, text, &address.local), 1) << text;
    return address;
}

struct SnapshotCase {
    friend void PrintTo(const SnapshotCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::vector<LinkFacts> links;
    std::vector<Ipv4AddressFacts> addresses;
    bool connected;
};

class DialUpSnapshotTest : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(DialUpSnapshotTest, FindsAConnectedDialUpLinkInTheSnapshot)
{
    NetworkSnapshot snapshot;
    snapshot.links = GetParam().links;
    snapshot.addresses = GetParam().addresses;
    EXPECT_EQ(anyDialUpLinkConnected(snapshot), GetParam().connected);
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, DialUpSnapshotTest,
    ::testing::Values(SnapshotCase{"NoLinksAtAll", {}, {}, false},
                      SnapshotCase{"EthernetWithAddressOnly",
                                   {link(2, "eth0", kEthernetUp)},
                                   {addressOn(2, "192.168.1.100")},
                                   false},
                      SnapshotCase{"ConnectedTunBesideEthernet",
                                   {link(2, "eth0", kEthernetUp), link(3, "tun0", kConnectedTun)},
                                   {addressOn(2, "192.168.1.100"), addressOn(3, "10.8.0.2")},
                                   true},
                      SnapshotCase{"TunWithoutAnAddressOfItsOwn",
                                   {link(2, "eth0", kEthernetUp), link(3, "tun0", kConnectedTun)},
                                   {addressOn(2, "192.168.1.100")},
                                   false},
                      SnapshotCase{"FirstTunWithoutCarrierSecondConnected",
                                   {link(3, "tun0", kTunWithoutCarrier), link(4, "tun1", kConnectedTun)},
                                   {addressOn(3, "10.8.0.2"), addressOn(4, "10.9.0.2")},
                                   true},
                      SnapshotCase{"TunWithoutCarrierOnly",
                                   {link(3, "tun0", kTunWithoutCarrier)},
                                   {addressOn(3, "10.8.0.2")},
                                   false}),
    testing::RowName());

} // namespace
} // namespace morvale
