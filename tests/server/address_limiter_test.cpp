#include "address_limiter.h"

#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvale::lookupd {
namespace {

IpAddress address(const char* text)
{
    return *parseIpAddress(text);
}

struct ShareCase {
    const char* name;
    unsigned ipv6Prefix;
    const char* first;
    const char* second;
    bool shared; // whether the two count against one limit

    friend void PrintTo(const ShareCase& row, std::ostream* out) { *out << row.name; }
};

class AddressLimiterKeys : public ::testing::TestWithParam<ShareCase> {};

TEST_P(AddressLimiterKeys, CountsIpv6CallersPerNetwork)
{
    // A limit of two: the first address takes both, then the second is admitted
    // only when it is counted apart.
    const auto& c = GetParam();
    AddressLimiter limiter(2, c.ipv6Prefix);
    ASSERT_TRUE(limiter.tryOpen(address(c.first)));
    ASSERT_TRUE(limiter.tryOpen(address(c.first)));
    EXPECT_FALSE(limiter.tryOpen(address(c.first)));
    EXPECT_EQ(limiter.admits(address(c.second)), !c.shared);
    EXPECT_EQ(limiter.tryOpen(address(c.second)), !c.shared);
    // A close from anywhere in the network frees a slot of the network.
    limiter.closed(address(c.first));
    EXPECT_TRUE(limiter.tryOpen(address(c.second)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressLimiterKeys,
    ::testing::Values(ShareCase{"SameSlash64", 64, "2001:db8:0:7::1", "2001:db8:0:7:ffff:ffff:ffff:ffff",
                                true},
                      ShareCase{"NextSlash64", 64, "2001:db8:0:7::1", "2001:db8:0:8::1", false},
                      ShareCase{"PreviousSlash64", 64, "2001:db8:0:7::1", "2001:db8:0:6:ffff::1", false},
                      ShareCase{"SameSlash56", 56, "2001:db8:0:700::1", "2001:db8:0:7ff::1", true},
                      ShareCase{"NextSlash56", 56, "2001:db8:0:700::1", "2001:db8:0:800::1", false},
                      ShareCase{"Slash128IsPerAddress", 128, "2001:db8::1", "2001:db8::2", false},
                      ShareCase{"Ipv4IsPerAddress", 64, "198.51.100.1", "198.51.100.2", false},
                      ShareCase{"MappedIpv4IsIpv4", 64, "::ffff:198.51.100.1", "198.51.100.1", true}),
    testing::RowName());

TEST(AddressLimiter, ThousandAddressesOfOneSlash64GetTheLimitOnly)
{
    AddressLimiter limiter(2, 64);
    int admitted = 0;
    for (int i = 1; i <= 1000; ++i) {
        IpAddress caller = address("2001:db8:1:2::");
        caller.bytes[14] = static_cast<std::uint8_t>(i >> 8);
        caller.bytes[15] = static_cast<std::uint8_t>(i);
        admitted += limiter.tryOpen(caller) ? 1 : 0;
        admitted += limiter.tryOpen(caller) ? 1 : 0;
    }
    EXPECT_EQ(admitted, 2);
}

TEST(AddressLimiter, NoLimitAdmitsEveryone)
{
    AddressLimiter limiter(0, 64);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(limiter.tryOpen(address("2001:db8::1")));
}

} // namespace
} // namespace morvale::lookupd
