// queryAdapters against the real kernel, in network namespaces made for each case.

#include "host/adapters.h"
#include "host/host_facts_text.h"
#include "host/namespace_sandbox.h"
#include "host/netlink/lease_root.h"

#include <gtest/gtest.h>

#include <string>

namespace morvale {
namespace {

using testing::Sandbox;

/// One line per record, for readable comparisons.
std::string render(const AdapterList& list)
{
    std::string out;
    for (const auto& record : list)
        out += testing::renderRecord(record) + '\n';
    return out;
}

TEST(AdaptersNamespaceTest, LoopbackAloneGivesTheEmptyList)
{
    MORVALE_SKIP_WITHOUT_NAMESPACES();
    const std::string output = MORVALE_SANDBOX_OUTPUT([](const Sandbox& box) {
        box.run("ip link set lo up");
        return "count " + std::to_string(queryAdapters().count()) + "\n" + render(queryAdapters());
    });
    EXPECT_EQ(output, "count 0\n");
}

TEST(AdaptersNamespaceTest, ListsEveryLinkButLoopbackInIndexOrder)
{
    MORVALE_SKIP_WITHOUT_NAMESPACES();
    const std::string output = MORVALE_SANDBOX_OUTPUT([](const Sandbox& box) {
        // In a fresh namespace lo is 1, so tap0 gets 2 and tun0 3; the veth pair
        // takes chosen indexes, the second end a lower one than the first.
        box.run("ip tuntap add dev tap0 mode tap");
        box.run("ip tuntap add dev tun0 mode tun");
        box.run("ip link add v0 index 7 address 02:00:00:00:00:0a type veth "
                "peer name v1 index 5 address 02:00:00:00:00:ff");
        box.run("ip link set tap0 address 0a:1b:2c:3d:4e:5f");

        // tap0: an address with a lifetime, as a DHCP client sets it, and its lease.
        box.run("ip link set tap0 up");
        box.run("ip addr add 10.2.0.7/16 dev tap0 valid_lft 3600 preferred_lft 3600");
        box.run("ip route add default via 10.2.0.1 dev tap0 metric 50");
        box.writeScratchFile("leases/run/systemd/netif/leases/" + std::to_string(box.ifindexOf("tap0")),
                             "ADDRESS=10.2.0.7\nSERVER_ADDRESS=10.2.0.254\n");

        // tun0: a point-to-point address; the local end is the adapter's.
        box.run("ip addr add 10.8.0.2 peer 10.8.0.1 dev tun0");

        // v0: static addresses, the first one primary, and two default routes.
        box.run("ip link set v0 up");
        box.run("ip addr add 10.0.0.5/24 dev v0");
        box.run("ip addr add 192.168.7.1/24 dev v0");
        box.run("ip addr add 10.0.0.6/24 dev v0");
        box.run("ip route add default via 10.0.0.1 dev v0");
        box.run("ip route add default via 10.0.0.254 dev v0 metric 100");

        return render(queryAdapters(box.scratch() / "leases"));
    });
    EXPECT_EQ(output, "1|tun (tap0)|0A-1B-2C-3D-4E-5F|10.2.0.7|255.255.0.0|10.2.0.1|N/A|10.2.0.254\n"
                      "2|tun (tun0)|00-00-00-00-00-00|10.8.0.2|255.255.255.255||N/A|N/A\n"
                      "3|veth (v1)|02-00-00-00-00-FF||||N/A|\n"
                      "4|veth (v0)|02-00-00-00-00-0A|10.0.0.5|255.255.255.0|10.0.0.1|N/A|N/A\n");
}

TEST(AdaptersNamespaceTest, DynamicAddressWithoutLeaseRecordHasNoDhcpServer)
{
    MORVALE_SKIP_WITHOUT_NAMESPACES();
    const std::string output = MORVALE_SANDBOX_OUTPUT([](const Sandbox& box) {
        box.run("ip link add br0 address 02:aa:bb:cc:dd:01 type bridge");
        box.run("ip addr add 172.20.0.9/20 dev br0 valid_lft 600 preferred_lft 600");
        box.writeScratchFile("leases/run/systemd/netif/leases/" + std::to_string(box.ifindexOf("br0")),
                             "ADDRESS=172.20.0.8\nSERVER_ADDRESS=172.20.0.1\n"); // a stale lease
        return render(queryAdapters(box.scratch() / "leases"));
    });
    EXPECT_EQ(output, "1|bridge (br0)|02-AA-BB-CC-DD-01|172.20.0.9|255.255.240.0||N/A|\n");
}

TEST(AdaptersThisMachineTest, EveryRecordKeepsItsShape)
{
    // Whatever links this machine has, each record follows the same rules.
    const AdapterList list = queryAdapters();
    Int position = 0;
    for (const auto& record : list) {
        ++position;
        EXPECT_EQ(record.index, position);
        EXPECT_EQ(record.macAddress.length(), 17) << record.macAddress.view();
        EXPECT_FALSE(record.description.empty());
        EXPECT_EQ(record.description.view().back(), ')') << record.description.view();
        EXPECT_EQ(std::string(record.winsServer.view()), "N/A");
        EXPECT_EQ(record.ipAddress.empty(), record.subnetMask.empty()) << record.description.view();
    }
}

} // namespace
} // namespace morvale
