#include "host/netlink/adapter_description.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace morvale {
namespace {

struct DescriptionCase {
    friend void PrintTo(const DescriptionCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    DescriptionSources sources;
    const char* interfaceName;
    const char* expected;
};

class DescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionTest, TakesTheMostSpecificSource)
{
    const auto& c = GetParam();
    EXPECT_EQ(composeDescription(c.sources, c.interfaceName), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DescriptionTest,
    ::testing::Values(
        DescriptionCase{"HardwareModelFirst",
                        {"Ethernet Connection I219-LM", "e1000e", "", "ether"},
                        "eno1",
                        "Ethernet Connection I219-LM (eno1)"},
        DescriptionCase{"DriverWithoutModel", {"", "veth", "veth", "ether"}, "veth0", "veth (veth0)"},
        DescriptionCase{"KindWithoutDriver", {"", "", "wireguard", "none"}, "wg0", "wireguard (wg0)"},
        DescriptionCase{"LinkTypeLast", {"", "", "", "ppp"}, "ppp0", "ppp (ppp0)"},
        DescriptionCase{"NothingKnown", {"", "", "", ""}, "x", "network adapter (x)"},
        DescriptionCase{"NonAsciiNameKept", {"", "tun", "", ""}, "vpn\xC3\xA9", "tun (vpn\xC3\xA9)"}),
    testing::RowName());

} // namespace
} // namespace morvale
