#include "ip_address.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace morvale::lookupd {
namespace {

struct ParseCase {
    const char* name;
    const char* text;
    bool valid;
    const char* shown; // formatIpAddress of the result
    bool isV6;

    friend void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.name; }
};

class ParseIpAddress : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIpAddress, ParsesOrRejects)
{
    const auto& c = GetParam();
    const auto address = parseIpAddress(c.text);
    ASSERT_EQ(address.has_value(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(formatIpAddress(*address), c.shown);
    EXPECT_EQ(address->isV6, c.isV6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseIpAddress,
    ::testing::Values(ParseCase{"DottedQuad", "203.0.113.7", true, "203.0.113.7", false},
                      ParseCase{"LongestDottedQuad", "255.255.255.255", true, "255.255.255.255", false},
                      ParseCase{"BlanksAround", " \t198.51.100.1 ", true, "198.51.100.1", false},
                      ParseCase{"Ipv6Compressed", "2001:db8:0:0:0:0:0:1", true, "2001:db8::1", true},
                      ParseCase{"Ipv4MappedBecomesIpv4", "::ffff:192.0.2.33", true, "192.0.2.33", false},
                      ParseCase{"Ipv4MappedHexBecomesIpv4", "::ffff:c000:221", true, "192.0.2.33", false},
                      ParseCase{"Empty", "", false, "", false}, ParseCase{"Blanks", "   ", false, "", false},
                      ParseCase{"WithPort", "192.0.2.1:80", false, "", false},
                      ParseCase{"Bracketed", "[::1]", false, "", false},
                      ParseCase{"OctetTooLarge", "256.1.1.1", false, "", false},
                      ParseCase{"ThreeOctets", "10.1.1", false, "", false},
                      ParseCase{"HostName", "unknown", false, "", false},
                      ParseCase{"ZoneId", "fe80::1%eth0", false, "", false},
                      ParseCase{"TooLong", "1111:2222:3333:4444:5555:6666:7777:8888:9999:aaaa", false, "",
                                false}),
    testing::RowName());

TEST(ParseIpAddress, StopsAtNulInsideView)
{
    // A header value never holds NUL, but a view with one must not parse as the prefix.
    EXPECT_FALSE(parseIpAddress(std::string_view("1.2.3.4\0junk", 12)).has_value());
}

TEST(AddressOfSockaddr, MapsIpv4MappedPeersToIpv4)
{
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "::ffff:127.0.0.1", &v6.sin6_addr);
    const auto mapped = addressOfSockaddr(reinterpret_cast<sockaddr*>(&v6));
    ASSERT_TRUE(mapped);
    EXPECT_FALSE(mapped->isV6);
    EXPECT_EQ(formatIpAddress(*mapped), "127.0.0.1");

    inet_pton(AF_INET6, "2001:db8::5", &v6.sin6_addr);
    const auto plain = addressOfSockaddr(reinterpret_cast<sockaddr*>(&v6));
    ASSERT_TRUE(plain);
    EXPECT_EQ(formatIpAddress(*plain), "2001:db8::5");

    sockaddr other{};
    other.sa_family = AF_UNIX;
    EXPECT_FALSE(addressOfSockaddr(&other));
    EXPECT_FALSE(addressOfSockaddr(nullptr));
}

struct RangeCase {
    const char* name;
    const char* range;
    const char* address;
    bool contains;

    friend void PrintTo(const RangeCase& row, std::ostream* out) { *out << row.name; }
};

class AddressRangeContains : public ::testing::TestWithParam<RangeCase> {};

TEST_P(AddressRangeContains, Decides)
{
    const auto& c = GetParam();
    const auto range = parseAddressRange(c.range);
    ASSERT_TRUE(range) << c.range;
    const auto address = parseIpAddress(c.address);
    ASSERT_TRUE(address) << c.address;
    EXPECT_EQ(range->contains(*address), c.contains);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressRangeContains,
    ::testing::Values(RangeCase{"SingleAddressItself", "127.0.0.1", "127.0.0.1", true},
                      RangeCase{"SingleAddressNeighbour", "127.0.0.1", "127.0.0.2", false},
                      RangeCase{"Slash8Inside", "10.0.0.0/8", "10.255.1.2", true},
                      RangeCase{"Slash8Outside", "10.0.0.0/8", "11.0.0.0", false},
                      RangeCase{"Slash12UpperEdge", "172.16.0.0/12", "172.31.255.255", true},
                      RangeCase{"Slash12JustAbove", "172.16.0.0/12", "172.32.0.0", false},
                      RangeCase{"HostBitsCleared", "192.168.1.77/24", "192.168.1.3", true},
                      RangeCase{"ZeroPrefixTakesAllIpv4", "0.0.0.0/0", "203.0.113.9", true},
                      RangeCase{"Ipv4RangeNotIpv6", "0.0.0.0/0", "2001:db8::1", false},
                      RangeCase{"Ipv6Prefix", "2001:db8::/32", "2001:db8:ffff::1", true},
                      RangeCase{"Ipv6PrefixOutside", "2001:db8::/32", "2001:db9::1", false},
                      RangeCase{"Ipv6OddPrefix", "fe80::/10", "febf::1", true},
                      RangeCase{"Ipv6OddPrefixOutside", "fe80::/10", "fec0::1", false},
                      RangeCase{"MappedAddressInIpv4Range", "127.0.0.0/8", "::ffff:127.0.0.1", true}),
    testing::RowName());

TEST(ParseAddressRange, RejectsMalformedRanges)
{
    for (const char* text : {"", "/8", "10.0.0.0/", "10.0.0.0/33", "10.0.0.0/-1", "10.0.0.0/8x", "::/129",
                             "10.0.0.0/8/8", "example.org/24", "10.0.0.0/ 8"})
        EXPECT_FALSE(parseAddressRange(text)) << text;
}

struct NetworkCase {
    const char* name;
    const char* address;
    int prefixLength;
    const char* network;

    friend void PrintTo(const NetworkCase& row, std::ostream* out) { *out << row.name; }
};

class NetworkOf : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(NetworkOf, ClearsTheHostBits)
{
    const auto& c = GetParam();
    const auto address = parseIpAddress(c.address);
    ASSERT_TRUE(address) << c.address;
    const IpAddress network = networkOf(*address, c.prefixLength);
    EXPECT_EQ(formatIpAddress(network), c.network);
    EXPECT_EQ(network.isV6, address->isV6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NetworkOf,
    ::testing::Values(NetworkCase{"Ipv4Whole", "192.168.1.77", 32, "192.168.1.77"},
                      NetworkCase{"Ipv4BeyondLength", "192.168.1.77", 40, "192.168.1.77"},
                      NetworkCase{"Ipv4LastBit", "192.168.1.77", 31, "192.168.1.76"},
                      NetworkCase{"Ipv4Slash24", "192.168.1.77", 24, "192.168.1.0"},
                      NetworkCase{"Ipv4OddPrefix", "172.31.255.255", 12, "172.16.0.0"},
                      NetworkCase{"Ipv4Zero", "203.0.113.9", 0, "0.0.0.0"},
                      NetworkCase{"Ipv4BelowZero", "203.0.113.9", -1, "0.0.0.0"},
                      NetworkCase{"Ipv6Whole", "2001:db8:0:7::3", 128, "2001:db8:0:7::3"},
                      NetworkCase{"Ipv6LastBit", "2001:db8::3", 127, "2001:db8::2"},
                      NetworkCase{"Ipv6Slash64", "2001:db8:0:7:a:b:c:d", 64, "2001:db8:0:7::"},
                      NetworkCase{"Ipv6Slash56", "2001:db8:0:7ff:1::1", 56, "2001:db8:0:700::"},
                      NetworkCase{"Ipv6OddPrefix", "febf::1", 10, "fe80::"},
                      NetworkCase{"Ipv6Slash32", "2001:db8:ffff::1", 32, "2001:db8::"},
                      NetworkCase{"Ipv6Zero", "2001:db8::1", 0, "::"}),
    testing::RowName());

TEST(FormatHostPort, BracketsIpv6Only)
{
    EXPECT_EQ(formatHostPort("127.0.0.1", 8600), "127.0.0.1:8600");
    EXPECT_EQ(formatHostPort("::1", 8600), "[::1]:8600");
    EXPECT_EQ(formatHostPort("::ffff:127.0.0.1", 0), "[::ffff:127.0.0.1]:0");
    EXPECT_EQ(formatHostPort("0.0.0.0", 65535), "0.0.0.0:65535");
}

} // namespace
} // namespace morvale::lookupd
