#include "caller_address.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace morvale::lookupd {
namespace {

struct CallerCase {
    const char* name;
    const char* peer;
    const char* forwardedFor;
    std::vector<std::string> realIps; // one entry per X-Real-IP field
    const char* caller;

    friend void PrintTo(const CallerCase& row, std::ostream* out) { *out << row.name; }
};

TrustedProxies proxies()
{
    TrustedProxies trusted;
    trusted.add(*parseAddressRange("127.0.0.1"));
    trusted.add(*parseAddressRange("10.0.0.0/8"));
    trusted.add(*parseAddressRange("fd00::/8"));
    return trusted;
}

class CallerAddress : public ::testing::TestWithParam<CallerCase> {};

TEST_P(CallerAddress, PicksTheCaller)
{
    const auto& c = GetParam();
    const IpAddress caller =
        callerAddress(*parseIpAddress(c.peer), proxies(), ForwardingFields{c.forwardedFor, c.realIps});
    EXPECT_EQ(formatIpAddress(caller), c.caller);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallerAddress,
    ::testing::Values(
        CallerCase{"UntrustedPeerNoHeaders", "198.51.100.7", "", {}, "198.51.100.7"},
        CallerCase{"UntrustedPeerSpoofsForwardedFor", "198.51.100.7", "203.0.113.1", {}, "198.51.100.7"},
        CallerCase{"UntrustedPeerSpoofsRealIp", "198.51.100.7", "", {"203.0.113.1"}, "198.51.100.7"},
        CallerCase{"UntrustedPeerInsideLoopbackButNotListed",
                   "127.0.0.2",
                   "203.0.113.1",
                   {"203.0.113.1"},
                   "127.0.0.2"},
        CallerCase{"TrustedPeerNoHeaders", "127.0.0.1", "", {}, "127.0.0.1"},
        CallerCase{"TrustedPeerRealIp", "127.0.0.1", "", {"203.0.113.5"}, "203.0.113.5"},
        CallerCase{"TrustedPeerForwardedForOneHop", "127.0.0.1", "203.0.113.5", {}, "203.0.113.5"},
        CallerCase{
            "SpoofedLeftEntriesIgnored", "127.0.0.1", "1.1.1.1, 8.8.8.8, 203.0.113.5", {}, "203.0.113.5"},
        CallerCase{"TrustedHopsSkippedFromTheRight",
                   "127.0.0.1",
                   "6.6.6.6, 203.0.113.5, 10.1.2.3, 10.9.9.9",
                   {},
                   "203.0.113.5"},
        CallerCase{"JunkEntriesSkipped",
                   "127.0.0.1",
                   "6.6.6.6, 203.0.113.5, unknown, , 10.1.2.3:80",
                   {},
                   "203.0.113.5"},
        CallerCase{"OnlyJunkFallsBackToPeer", "10.0.0.9", "unknown, _hidden, 999.1.1.1", {}, "10.0.0.9"},
        CallerCase{"AllHopsTrustedLeftmostWins", "127.0.0.1", "10.2.2.2, 10.3.3.3", {}, "10.2.2.2"},
        CallerCase{"RealIpBeforeForwardedFor", "127.0.0.1", "6.6.6.6", {"203.0.113.5"}, "203.0.113.5"},
        CallerCase{"TrustedRealIpDefersToForwardedFor",
                   "127.0.0.1",
                   "203.0.113.5, 10.1.1.1",
                   {"10.1.1.1"},
                   "203.0.113.5"},
        CallerCase{"JunkRealIpDefersToForwardedFor", "127.0.0.1", "203.0.113.5", {"nope"}, "203.0.113.5"},
        CallerCase{"TrustedRealIpAloneIsCaller", "127.0.0.1", "", {"10.4.4.4"}, "10.4.4.4"},
        CallerCase{"MappedPeerIsTrustedAsIpv4", "::ffff:127.0.0.1", "203.0.113.5", {}, "203.0.113.5"},
        CallerCase{
            "MappedUntrustedPeerShownAsIpv4", "::ffff:198.51.100.7", "203.0.113.5", {}, "198.51.100.7"},
        CallerCase{"MappedEntryShownAsIpv4", "127.0.0.1", "::ffff:203.0.113.5", {}, "203.0.113.5"},
        CallerCase{"Ipv6ProxyAndCaller", "fd00::1", "2001:db8::77", {}, "2001:db8::77"},
        CallerCase{"SeveralHeadersJoined", "127.0.0.1", "6.6.6.6,203.0.113.5,10.1.1.1", {}, "203.0.113.5"},
        // Proxies that append the caller's port: the entry is still the caller's,
        // never the client-written one to its left.
        CallerCase{"ForwardedIpv4WithPort", "127.0.0.1", "6.6.6.6, 1.2.3.4:5678", {}, "1.2.3.4"},
        CallerCase{"ForwardedIpv6WithPort", "127.0.0.1", "6.6.6.6, [2001:db8::1]:443", {}, "2001:db8::1"},
        CallerCase{"ForwardedBracketedIpv6", "127.0.0.1", "6.6.6.6, [2001:db8::2]", {}, "2001:db8::2"},
        CallerCase{"ForwardedZoneIndexDropped", "127.0.0.1", "6.6.6.6, fe80::1%eth0", {}, "fe80::1"},
        CallerCase{
            "ForwardedBracketedZoneWithPort", "127.0.0.1", "6.6.6.6, [fe80::2%eth0]:8080", {}, "fe80::2"},
        CallerCase{"TrustedHopWithPortSkipped", "127.0.0.1", "203.0.113.5:1, 10.1.2.3:80", {}, "203.0.113.5"},
        CallerCase{"RealIpWithPort", "127.0.0.1", "", {"203.0.113.5:1234"}, "203.0.113.5"},
        CallerCase{"PortOutOfRangeSkipped", "127.0.0.1", "6.6.6.6, 1.2.3.4:65536", {}, "6.6.6.6"},
        CallerCase{"EmptyPortSkipped", "127.0.0.1", "6.6.6.6, 1.2.3.4:", {}, "6.6.6.6"},
        CallerCase{"Ipv4InBracketsSkipped", "127.0.0.1", "6.6.6.6, [1.2.3.4]:80", {}, "6.6.6.6"},
        CallerCase{"ZoneOnIpv4Skipped", "127.0.0.1", "6.6.6.6, 1.2.3.4%eth0", {}, "6.6.6.6"},
        CallerCase{"EmptyZoneSkipped", "127.0.0.1", "6.6.6.6, fe80::1%", {}, "6.6.6.6"},
        CallerCase{"UnclosedBracketSkipped", "127.0.0.1", "6.6.6.6, [2001:db8::1:443", {}, "6.6.6.6"},
        // Two X-Real-IP fields: one may be the caller's own, passed along; neither counts.
        CallerCase{"TwoRealIpFieldsDeferToForwardedFor",
                   "127.0.0.1",
                   "203.0.113.5",
                   {"6.6.6.6", "203.0.113.9"},
                   "203.0.113.5"},
        CallerCase{"TwoRealIpFieldsAloneGiveThePeer", "127.0.0.1", "", {"6.6.6.6", "6.6.6.6"}, "127.0.0.1"}),
    testing::RowName());

TEST(CallerAddress, NoTrustedProxiesMeansHeadersNeverCount)
{
    const TrustedProxies none;
    const IpAddress peer = *parseIpAddress("127.0.0.1");
    EXPECT_EQ(callerAddress(peer, none, ForwardingFields{"203.0.113.5", {"203.0.113.6"}}), peer);
}

} // namespace
} // namespace morvale::lookupd
