#include "host/netlink/address_choice.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <net/if.h>

namespace morvale {
namespace {

in_addr ip(const char* text)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return address;
}

std::vector<in_addr> ips(const std::vector<std::string>& texts)
{
    std::vector<in_addr> out;
    for (const auto& text : texts)
        out.push_back(ip(text.c_str()));
    return out;
}

std::vector<std::string> texts(const std::vector<in_addr>& addresses)
{
    std::vector<std::string> out;
    for (const auto& address : addresses)
        out.push_back(dottedDecimal(address));
    return out;
}

/// "10.0.0.<first>" ... "10.0.0.<first + count - 1>".
std::vector<std::string> run(int first, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back("10.0.0." + std::to_string(first + i));
    return out;
}

struct LoopbackCase {
    friend void PrintTo(const LoopbackCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::vector<std::string> answer;
    bool loopbackOnly;
};

class LoopbackOnlyTest : public ::testing::TestWithParam<LoopbackCase> {};

TEST_P(LoopbackOnlyTest, RecognisesAnAnswerOfLoopbackOnly)
{
    EXPECT_EQ(answersLoopbackOnly(ips(GetParam().answer)), GetParam().loopbackOnly);
}

INSTANTIATE_TEST_SUITE_P(Answers, LoopbackOnlyTest,
                         ::testing::Values(LoopbackCase{"NoAnswer", {}, false},
                                           LoopbackCase{"DebianHostsEntry", {"127.0.1.1"}, true},
                                           LoopbackCase{
                                               "WholeLoopbackBlock", {"127.0.0.1", "127.255.255.254"}, true},
                                           LoopbackCase{"LoopbackThenReal", {"127.0.1.1", "10.0.0.5"}, false},
                                           LoopbackCase{"RealOnly", {"10.0.0.5"}, false},
                                           LoopbackCase{"JustAboveLoopback", {"128.0.0.1"}, false},
                                           LoopbackCase{"JustBelowLoopback", {"126.255.255.255"}, false}),
                         testing::RowName());

struct ChoiceCase {
    friend void PrintTo(const ChoiceCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::vector<std::string> answer;
    std::vector<std::string> interfaces;
    std::vector<std::string> expected;
    bool interfacesAsked;
};

class ChooseLocalAddressesTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseLocalAddressesTest, PicksTheListToShow)
{
    const auto& c = GetParam();
    bool asked = false;
    const auto chosen = chooseLocalAddresses(ips(c.answer), [&] {
        asked = true;
        return ips(c.interfaces);
    });
    EXPECT_EQ(texts(chosen), c.expected);
    EXPECT_EQ(asked, c.interfacesAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseLocalAddressesTest,
    ::testing::Values(
        ChoiceCase{
            "ResolverOrderKept", {"10.0.0.9", "10.0.0.5"}, {"192.168.1.2"}, {"10.0.0.9", "10.0.0.5"}, false},
        ChoiceCase{"RepeatsKept",
                   {"10.0.0.5", "10.0.0.6", "10.0.0.5"},
                   {},
                   {"10.0.0.5", "10.0.0.6", "10.0.0.5"},
                   false},
        ChoiceCase{"TwelveGiveTheFirstTen", run(1, 12), {}, run(1, 10), false},
        ChoiceCase{"RepeatsTakeRoom",
                   [] {
                       auto a = run(1, 3);
                       auto b = run(1, 12);
                       a.insert(a.end(), b.begin(), b.end());
                       return a;
                   }(),
                   {},
                   [] {
                       auto a = run(1, 3);
                       auto b = run(1, 7);
                       a.insert(a.end(), b.begin(), b.end());
                       return a;
                   }(),
                   false},
        ChoiceCase{"LoopbackOnlyGivesInterfaces",
                   {"127.0.1.1"},
                   {"10.0.0.5", "192.168.7.1", "10.0.0.6"},
                   {"10.0.0.5", "192.168.7.1", "10.0.0.6"},
                   true},
        ChoiceCase{"InterfaceListCappedWithItsRepeats",
                   {"127.0.1.1"},
                   [] {
                       auto a = run(1, 12);
                       a.insert(a.begin() + 1, "10.0.0.1");
                       return a;
                   }(),
                   [] {
                       auto a = run(1, 9);
                       a.insert(a.begin() + 1, "10.0.0.1");
                       return a;
                   }(),
                   true},
        ChoiceCase{"LoopbackKeptWithoutInterfaceAddresses", {"127.0.1.1"}, {}, {"127.0.1.1"}, true},
        ChoiceCase{"LoopbackBesideRealAddressKept",
                   {"127.0.1.1", "10.0.0.5"},
                   {"192.168.1.2"},
                   {"127.0.1.1", "10.0.0.5"},
                   false},
        ChoiceCase{"NoAnswerGivesNothing", {}, {"192.168.1.2"}, {}, false}),
    testing::RowName());

TEST(UpInterfaceAddressesTest, TakesUpNonLoopbackLinksInIndexOrderPrimaryFirst)
{
    NetworkSnapshot snapshot;
    snapshot.links = {
        {1, "lo", IFF_UP | IFF_LOOPBACK | IFF_RUNNING, 772, {}, ""},
        {2, "eth0", IFF_UP | IFF_RUNNING, 1, {2, 0, 0, 0, 0, 1}, ""},
        {3, "eth1", 0, 1, {2, 0, 0, 0, 0, 2}, ""},
        {4, "tun0", IFF_UP | IFF_POINTOPOINT, 65534, {}, "tun"},
    };
    snapshot.addresses = {
        {1, ip("127.0.0.1"), 8, IFA_F_PERMANENT},
        {2, ip("10.0.0.6"), 24, IFA_F_SECONDARY | IFA_F_PERMANENT},
        {3, ip("172.16.0.1"), 16, IFA_F_PERMANENT},
        {4, ip("10.8.0.2"), 32, IFA_F_PERMANENT},
        {2, ip("10.0.0.5"), 24, IFA_F_PERMANENT},
        {2, ip("192.168.7.1"), 24, 0},
    };
    EXPECT_EQ(texts(upInterfaceAddresses(snapshot)),
              (std::vector<std::string>{"10.0.0.5", "192.168.7.1", "10.0.0.6", "10.8.0.2"}));
}

TEST(UpInterfaceAddressesTest, PutsConnectedDialUpLinksFirst)
{
    // The LAN link comes first by index; the connected tun links still lead, in
    // index order, and a tun link without carrier keeps its place among the rest.
    NetworkSnapshot snapshot;
    snapshot.links = {
        {1, "lo", IFF_UP | IFF_LOOPBACK | IFF_RUNNING, 772, {}, ""},
        {2, "eth0", IFF_UP | IFF_RUNNING, 1, {2, 0, 0, 0, 0, 1}, ""},
        {3, "tun0", IFF_UP | IFF_POINTOPOINT | IFF_RUNNING, 65534, {}, "tun"},
        {4, "tun1", IFF_UP | IFF_POINTOPOINT, 65534, {}, "tun"},
        {5, "eth1", IFF_UP | IFF_RUNNING, 1, {2, 0, 0, 0, 0, 2}, ""},
        {6, "ppp0", IFF_UP | IFF_POINTOPOINT | IFF_RUNNING, 512, {}, ""},
    };
    snapshot.addresses = {
        {1, ip("127.0.0.1"), 8, IFA_F_PERMANENT},   {2, ip("192.168.1.100"), 24, 0},
        {3, ip("10.8.0.2"), 32, IFA_F_PERMANENT},   {4, ip("10.9.0.2"), 32, IFA_F_PERMANENT},
        {5, ip("172.16.0.1"), 16, IFA_F_PERMANENT}, {6, ip("100.64.0.7"), 32, IFA_F_PERMANENT},
    };
    EXPECT_EQ(
        texts(upInterfaceAddresses(snapshot)),
        (std::vector<std::string>{"10.8.0.2", "100.64.0.7", "192.168.1.100", "10.9.0.2", "172.16.0.1"}));
}

} // namespace
} // namespace morvale
