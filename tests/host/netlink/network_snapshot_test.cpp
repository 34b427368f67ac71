#include "host/netlink/network_snapshot.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace morvale {
namespace {

struct MaskCase {
    friend void PrintTo(const MaskCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    int prefixLength;
    const char* expected;
};

class NetmaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(NetmaskTest, WritesDottedDecimal)
{
    EXPECT_EQ(netmaskOf(GetParam().prefixLength), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Prefixes, NetmaskTest,
                         ::testing::Values(MaskCase{"Zero", 0, "0.0.0.0"}, MaskCase{"Eight", 8, "255.0.0.0"},
                                           MaskCase{"Twenty", 20, "255.255.240.0"},
                                           MaskCase{"TwentyFour", 24, "255.255.255.0"},
                                           MaskCase{"ThirtyOne", 31, "255.255.255.254"},
                                           MaskCase{"Host", 32, "255.255.255.255"},
                                           MaskCase{"BeyondHostClamps", 33, "255.255.255.255"},
                                           MaskCase{"NegativeClamps", -1, "0.0.0.0"}),
                         testing::RowName());

TEST(DottedDecimalTest, WritesTheFourBytesInNetworkOrder)
{
    for (const char* text : {"10.0.0.5", "192.168.1.100", "0.0.0.0", "255.255.255.255"}) {
        in_addr address{};
        ASSERT_EQ(inet_pton(AF_INET, text, &address), 1);
        EXPECT_EQ(dottedDecimal(address), text);
    }
}

} // namespace
} // namespace morvale
