#include "caller_address.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace morvale::lookupd {
namespace {

constexpr auto XFF = ForwardedHeader::ForwardedFor;
constexpr auto XRI = ForwardedHeader::RealIp;

struct CallerCase {
    const char* name;
    ForwardedHeader header;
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
    const IpAddress caller = callerAddress(*parseIpAddress(c.peer), proxies(), c.header,
                                           ForwardingFields{c.forwardedFor, c.realIps});
    EXPECT_EQ(formatIpAddress(caller), c.caller);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallerAddress,
    ::testing::Values(
        CallerCase{"UntrustedPeerNoHeaders", XFF, "198.51.100.7", "", {}, "198.51.100.7"},
        CallerCase{"UntrustedPeerSpoofsForwardedFor", XFF, "198.51.100.7", "203.0.113.1", {}, "198.51.100.7"},
        CallerCase{"UntrustedPeerSpoofsRealIp", XRI, "198.51.100.7", "", {"203.0.113.1"}, "198.51.100.7"},
        CallerCase{"UntrustedPeerInsideLoopbackButNotListed",
                   XFF,
                   "127.0.0.2",
                   "203.0.113.1",
                   {"203.0.113.1"},
                   "127.0.0.2"},
        CallerCase{"TrustedPeerNoHeaders", XFF, "127.0.0.1", "", {}, "127.0.0.1"},
        CallerCase{"TrustedPeerForwardedForOneHop", XFF, "127.0.0.1", "203.0.113.5", {}, "203.0.113.5"},
        CallerCase{"SpoofedLeftEntriesIgnored",
                   XFF,
                   "127.0.0.1",
                   "1.1.1.1, 8.8.8.8, 203.0.113.5",
                   {},
                   "203.0.113.5"},
        CallerCase{"TrustedHopsSkippedFromTheRight",
                   XFF,
                   "127.0.0.1",
                   "6.6.6.6, 203.0.113.5, 10.1.2.3, 10.9.9.9",
                   {},
                   "203.0.113.5"},
        CallerCase{"AllHopsTrustedLeftmostWins", XFF, "127.0.0.1", "10.2.2.2, 10.3.3.3", {}, "10.2.2.2"},
        CallerCase{"MappedPeerIsTrustedAsIpv4", XFF, "::ffff:127.0.0.1", "203.0.113.5", {}, "203.0.113.5"},
        CallerCase{
            "MappedUntrustedPeerShownAsIpv4", XFF, "::ffff:198.51.100.7", "203.0.113.5", {}, "198.51.100.7"},
        CallerCase{"MappedEntryShownAsIpv4", XFF, "127.0.0.1", "::ffff:203.0.113.5", {}, "203.0.113.5"},
        CallerCase{"Ipv6ProxyAndCaller", XFF, "fd00::1", "2001:db8::77", {}, "2001:db8::77"},
        CallerCase{
            "SeveralHeadersJoined", XFF, "127.0.0.1", "6.6.6.6,203.0.113.5,10.1.1.1", {}, "203.0.113.5"},
        // A front that appends to X-Forwarded-For and passes the caller's own
        // X-Real-IP through: the X-Real-IP is the caller's word, never believed.
        CallerCase{"RealIpIgnoredWhenForwardedForIsRead",
                   XFF,
                   "127.0.0.1",
                   "1.1.1.1, 203.0.113.5",
                   {"8.8.8.8"},
                   "203.0.113.5"},
        CallerCase{
            "RealIpAloneIgnoredWhenForwardedForIsRead", XFF, "127.0.0.1", "", {"8.8.8.8"}, "127.0.0.1"},
        // Entries that are no address stop the walk: the last address vouched for
        // is the caller, never a client-written entry further left.
        CallerCase{"UnixSocketEntryStopsTheWalk", XFF, "127.0.0.1", "8.8.8.8, unix:", {}, "127.0.0.1"},
        CallerCase{"JunkEntryBehindTrustedHopGivesTheHop",
                   XFF,
                   "127.0.0.1",
                   "6.6.6.6, 203.0.113.5, unknown, 10.1.2.3:80",
                   {},
                   "10.1.2.3"},
        CallerCase{"EmptyEntryStopsTheWalk", XFF, "127.0.0.1", "6.6.6.6, , 10.1.2.3", {}, "10.1.2.3"},
        CallerCase{"OnlyJunkGivesThePeer", XFF, "10.0.0.9", "unknown, _hidden, 999.1.1.1", {}, "10.0.0.9"},
        // Proxies that append the caller's port: the entry is still the caller's,
        // never the client-written one to its left.
        CallerCase{"ForwardedIpv4WithPort", XFF, "127.0.0.1", "6.6.6.6, 1.2.3.4:5678", {}, "1.2.3.4"},
        CallerCase{
            "ForwardedIpv6WithPort", XFF, "127.0.0.1", "6.6.6.6, [2001:db8::1]:443", {}, "2001:db8::1"},
        CallerCase{"ForwardedBracketedIpv6", XFF, "127.0.0.1", "6.6.6.6, [2001:db8::2]", {}, "2001:db8::2"},
        CallerCase{"ForwardedZoneIndexDropped", XFF, "127.0.0.1", "6.6.6.6, fe80::1%eth0", {}, "fe80::1"},
        CallerCase{"ForwardedBracketedZoneWithPort",
                   XFF,
                   "127.0.0.1",
                   "6.6.6.6, [fe80::2%eth0]:8080",
                   {},
                   "fe80::2"},
        CallerCase{
            "TrustedHopWithPortSkipped", XFF, "127.0.0.1", "203.0.113.5:1, 10.1.2.3:80", {}, "203.0.113.5"},
        // Malformed last entries name no one: the peer stays the caller.
        CallerCase{"PortOutOfRange", XFF, "127.0.0.1", "6.6.6.6, 1.2.3.4:65536", {}, "127.0.0.1"},
        CallerCase{"EmptyPort", XFF, "127.0.0.1", "6.6.6.6, 1.2.3.4:", {}, "127.0.0.1"},
        CallerCase{"Ipv4InBrackets", XFF, "127.0.0.1", "6.6.6.6, [1.2.3.4]:80", {}, "127.0.0.1"},
        CallerCase{"ZoneOnIpv4", XFF, "127.0.0.1", "6.6.6.6, 1.2.3.4%eth0", {}, "127.0.0.1"},
        CallerCase{"EmptyZone", XFF, "127.0.0.1", "6.6.6.6, fe80::1%", {}, "127.0.0.1"},
        CallerCase{"UnclosedBracket", XFF, "127.0.0.1", "6.6.6.6, [2001:db8::1:443", {}, "127.0.0.1"},
        // X-Real-IP read: X-Forwarded-For is then the caller's word.
        CallerCase{"TrustedPeerRealIp", XRI, "127.0.0.1", "", {"203.0.113.5"}, "203.0.113.5"},
        CallerCase{"ForwardedForIgnoredWhenRealIpIsRead",
                   XRI,
                   "127.0.0.1",
                   "6.6.6.6",
                   {"203.0.113.5"},
                   "203.0.113.5"},
        CallerCase{"ForwardedForAloneIgnoredWhenRealIpIsRead", XRI, "127.0.0.1", "6.6.6.6", {}, "127.0.0.1"},
        CallerCase{"TrustedRealIpIsCaller", XRI, "127.0.0.1", "", {"10.4.4.4"}, "10.4.4.4"},
        CallerCase{"JunkRealIpGivesThePeer", XRI, "127.0.0.1", "203.0.113.5", {"nope"}, "127.0.0.1"},
        CallerCase{"RealIpWithPort", XRI, "127.0.0.1", "", {"203.0.113.5:1234"}, "203.0.113.5"},
        // Two X-Real-IP fields: one may be the caller's own, passed along; neither counts.
        CallerCase{"TwoRealIpFieldsGiveThePeer",
                   XRI,
                   "127.0.0.1",
                   "203.0.113.5",
                   {"6.6.6.6", "203.0.113.9"},
                   "127.0.0.1"}),
    testing::RowName());

TEST(CallerAddress, NoTrustedProxiesMeansHeadersNeverCount)
{
    const TrustedProxies none;
    const IpAddress peer = *parseIpAddress("127.0.0.1");
    for (const auto header : {XFF, XRI})
        EXPECT_EQ(callerAddress(peer, none, header, ForwardingFields{"203.0.113.5", {"203.0.113.6"}}), peer);
}

} // namespace
} // namespace morvale::lookupd
