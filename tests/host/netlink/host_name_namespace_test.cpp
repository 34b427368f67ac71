// getHostName and getLocalAddresses against the real kernel and resolver, each case
// in UTS, network and mount namespaces with its own host name and /etc/hosts.

#include "host/host_facts_text.h"
#include "host/host_name.h"
#include "host/local_addresses.h"
#include "host/namespace_sandbox.h"
#include "host/sandbox_links.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <sys/utsname.h>

namespace morvale {
namespace {

using testing::joined;
using testing::lanAndConnectedTun;
using testing::Sandbox;

/// Resolution from /etc/hosts alone: no DNS query can leave the namespace.
constexpr const char* kFilesOnly = "hosts: files\n";

/// What stands for the host's name in the hosts files below.
constexpr std::string_view kNamePlaceholder = "NAME";

/// Puts `hosts` in place of /etc/hosts, kNamePlaceholder standing for `name`.
void useHostsFile(const Sandbox& box, const std::string& name, std::string hosts)
{
    for (auto at = hosts.find(kNamePlaceholder); at != std::string::npos;
         at = hosts.find(kNamePlaceholder, at))
        hosts.replace(at, kNamePlaceholder.size(), name);
    box.replaceFile("/etc/nsswitch.conf", kFilesOnly);
    box.replaceFile("/etc/hosts", hosts);
}

class HostNameLengthTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostNameLengthTest, ReturnsTheWholeNameAndResolvesIt)
{
    MORVALE_SKIP_WITHOUT_NAMESPACES();
    const std::size_t length = GetParam();
    std::string name = "host-";
    while (name.size() < length)
        name += static_cast<char>('a' + name.size() % 26);
    const std::string output = MORVALE_SANDBOX_OUTPUT([&](const Sandbox& box) {
        box.setHostName(name);
        useHostsFile(box, name, "127.0.0.1 localhost\n10.4.0.1 NAME\n");
        return std::string(getHostName().view()) + "\n" + joined(getLocalAddresses());
    });
    EXPECT_EQ(output, name + "\n10.4.0.1");
}

INSTANTIATE_TEST_SUITE_P(Lengths, HostNameLengthTest, ::testing::Values(15, 16, 63, 64),
                         [](const ::testing::TestParamInfo<std::size_t>& row) {
                             return std::to_string(row.param) + "Bytes";
                         });

struct AddressCase {
    friend void PrintTo(const AddressCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    const char* hosts;
    void (*prepare)(const Sandbox&);
    const char* expected;
};

std::string twelveAddresses()
{
    std::string hosts;
    for (int i = 1; i <= 12; ++i)
        hosts += "10.1.0." + std::to_string(i) + " NAME\n";
    return hosts;
}

void noLinks(const Sandbox&)
{
}

/// Links with addresses: v1 (index 5) and v0 (index 7) up, tap0 down.
void addressedLinks(const Sandbox& box)
{
    box.run("ip link set lo up");
    box.run("ip tuntap add dev tap0 mode tap");
    box.run("ip addr add 10.9.9.9/24 dev tap0");
    box.run("ip link add v0 index 7 type veth peer name v1 index 5");
    box.run("ip addr add 10.0.0.5/24 dev v0");
    box.run("ip addr add 192.168.7.1/24 dev v0");
    box.run("ip addr add 10.0.0.6/24 dev v0");
    box.run("ip addr add 10.3.0.1/24 dev v1");
    box.run("ip link set v0 up");
    box.run("ip link set v1 up");
}

/// A LAN link holding 10.0.0.5/24, the address the hosts file lists second.
void lanLink(const Sandbox& box)
{
    box.run("ip link add v0 type veth peer name v1");
    box.run("ip addr add 10.0.0.5/24 dev v0");
    box.run("ip link set v0 up");
    box.run("ip link set v1 up");
}

class LocalAddressesTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LocalAddressesTest, ListsTheAddressesOfTheHostName)
{
    MORVALE_SKIP_WITHOUT_NAMESPACES();
    const auto& c = GetParam();
    const std::string output = MORVALE_SANDBOX_OUTPUT([&](const Sandbox& box) {
        box.setHostName("morvale-test");
        c.prepare(box);
        useHostsFile(box, "morvale-test", c.hosts);
        return "[" + joined(getLocalAddresses()) + "]";
    });
    EXPECT_EQ(output, std::string("[") + c.expected + "]");
}

const std::string kTwelve = twelveAddresses();

INSTANTIATE_TEST_SUITE_P(
    HostsFiles, LocalAddressesTest,
    ::testing::Values(
        AddressCase{"TwoAddresses", "127.0.0.1 localhost\n10.1.0.5 NAME\n10.1.0.6 NAME\n", noLinks,
                    "10.1.0.5,10.1.0.6"},
        AddressCase{"RepeatedAddressKeepsBothEntries", "10.1.0.5 NAME\n10.1.0.5 other NAME\n10.1.0.6 NAME\n",
                    noLinks, "10.1.0.5,10.1.0.5,10.1.0.6"},
        AddressCase{"ResolverOrderNotSortedByTheLinks", "172.16.5.5 NAME\n10.0.0.5 NAME\n", lanLink,
                    "172.16.5.5,10.0.0.5"},
        AddressCase{
            "TwelveAddressesGiveTheFirstTen", kTwelve.c_str(), noLinks,
            "10.1.0.1,10.1.0.2,10.1.0.3,10.1.0.4,10.1.0.5,10.1.0.6,10.1.0.7,10.1.0.8,10.1.0.9,10.1.0.10"},
        AddressCase{"LoopbackOnlyGivesInterfaceAddresses", "127.0.0.1 localhost\n127.0.1.1 NAME\n",
                    addressedLinks, "10.3.0.1,10.0.0.5,192.168.7.1,10.0.0.6"},
        AddressCase{"LoopbackOnlyPutsTheConnectedDialUpLinkFirst", "127.0.0.1 localhost\n127.0.1.1 NAME\n",
                    lanAndConnectedTun, "10.8.0.2,192.168.1.100"},
        AddressCase{"LoopbackOnlyWithoutInterfaceAddresses", "127.0.0.1 localhost\n127.0.1.1 NAME\n", noLinks,
                    "127.0.1.1"},
        AddressCase{"RealAddressAnswerWinsOverInterfaces", "10.1.0.5 NAME\n", addressedLinks, "10.1.0.5"},
        AddressCase{"NameNotInHosts", "127.0.0.1 localhost\n", addressedLinks, ""}),
    testing::RowName());

TEST(HostNameThisMachineTest, MatchesTheKernelsNodeName)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(std::string(getHostName().view()), names.nodename);
}

} // namespace
} // namespace morvale
