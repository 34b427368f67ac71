#include "net/dial_up_link.h"

#include <gtest/gtest.h>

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

class DialUpLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(DialUpLinkTest, DecidesWhetherTheLinkCounts)
{
    EXPECT_EQ(isConnectedDialUpLink(GetParam().flags, GetParam().holdsIpv4), GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(
    Links, DialUpLinkTest,
    testing::Values(
        LinkCase{"PointToPointUpRunningWithAddress", kPointToPoint | kUp | kRunning | IFF_NOARP, true, true},
        LinkCase{"PointToPointWithoutCarrier", kPointToPoint | kUp, true, false},
        LinkCase{"PointToPointDown", kPointToPoint | kRunning, true, false},
        LinkCase{"PointToPointWithoutIpv4Address", kPointToPoint | kUp | kRunning, false, false},
        LinkCase{"EthernetUpRunningWithAddress", kEthernetLike | kUp | kRunning, true, false},
        LinkCase{"LoopbackUpRunningWithAddress", IFF_LOOPBACK | kUp | kRunning, true, false},
        LinkCase{"LoopbackMarkedPointToPoint", IFF_LOOPBACK | kPointToPoint | kUp | kRunning, true, false},
        LinkCase{"NoFlagsAtAll", 0, false, false}),
    [](const testing::TestParamInfo<LinkCase>& row) { return row.param.name; });

} // namespace
} // namespace morvale
