#include "host/netlink/dhcp_lease.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include <arpa/inet.h>

namespace morvale {
namespace {

const std::filesystem::path kLeaseRoot = std::filesystem::path(MORVALE_HOST_FIXTURES) / "leases";

TEST(KeyValueLeaseTest, ReadsAddressAndServer)
{
    const auto record = parseKeyValueLease("# This is private data. Do not parse.\r\n"
                                           "ADDRESS=192.168.50.23\r\n"
                                           "ROUTER=192.168.50.1\r\n"
                                           "SERVER_ADDRESS = 192.168.50.2 \r\n");
    EXPECT_EQ(record.address, "192.168.50.23");
    EXPECT_EQ(record.server, "192.168.50.2");
    EXPECT_EQ(record.interfaceName, "");
}

TEST(KeyValueLeaseTest, RejectsValuesThatAreNoIpv4Address)
{
    for (const char* content :
         {"SERVER_ADDRESS=dhcp.example\n", "SERVER_ADDRESS=fe80::1\n", "SERVER_ADDRESS=10.0.0.256\n",
          "SERVER_ADDRESS=10.0.0.1.7\n", "SERVER_ADDRESS=10.0.0\n", "SERVER_ADDRESS=\n", "SERVER_ADDRESS\n",
          "#SERVER_ADDRESS=10.0.0.1\n", ""}) {
        EXPECT_EQ(parseKeyValueLease(content).server, "") << content;
    }
}

TEST(DhclientLeasesTest, ReadsEveryClosedBlockInOrder)
{
    const auto records = parseDhclientLeases("default-duid \"\\000\";\n"
                                             "option dhcp-server-identifier 9.9.9.9;\n" // outside a block
                                             "lease {\n"
                                             "  interface \"eth0\";\n"
                                             "  fixed-address 10.0.0.5;\n"
                                             "  option dhcp-server-identifier 10.0.0.1;\n"
                                             "}\n"
                                             "lease {\n"
                                             "  interface \"eth1\";\n"
                                             "  fixed-address 10.1.0.5;\n"
                                             "}\n"
                                             "lease {\n"
                                             "  interface \"eth0\";\n"
                                             "  fixed-address 10.0.0.6;\n"
                                             "  option dhcp-server-identifier 10.0.0.2;\n"); // torn write
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0].interfaceName, "eth0");
    EXPECT_EQ(records[0].address, "10.0.0.5");
    EXPECT_EQ(records[0].server, "10.0.0.1");
    EXPECT_EQ(records[1].interfaceName, "eth1");
    EXPECT_EQ(records[1].address, "10.1.0.5");
    EXPECT_EQ(records[1].server, "");
}

struct PickCase {
    friend void PrintTo(const PickCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::vector<LeaseRecord> records;
    const char* interfaceName;
    const char* address;
    const char* expected;
};

class PickLeaseServerTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickLeaseServerTest, TakesTheNewestMatchingRecord)
{
    const auto& c = GetParam();
    EXPECT_EQ(pickLeaseServer(c.records, c.interfaceName, c.address), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickLeaseServerTest,
    ::testing::Values(PickCase{"NewestWins",
                               {{"eth0", "10.0.0.5", "10.0.0.1"}, {"eth0", "10.0.0.5", "10.0.0.2"}},
                               "eth0",
                               "10.0.0.5",
                               "10.0.0.2"},
                      PickCase{"OtherInterfaceSkipped",
                               {{"eth0", "10.0.0.5", "10.0.0.1"}, {"eth1", "10.0.0.5", "10.0.0.9"}},
                               "eth0",
                               "10.0.0.5",
                               "10.0.0.1"},
                      PickCase{"StaleAddressSkipped",
                               {{"eth0", "10.0.0.5", "10.0.0.1"}, {"eth0", "10.0.0.7", "10.0.0.9"}},
                               "eth0",
                               "10.0.0.5",
                               "10.0.0.1"},
                      PickCase{"RecordWithoutServerSkipped",
                               {{"eth0", "10.0.0.5", "10.0.0.1"}, {"eth0", "10.0.0.5", ""}},
                               "eth0",
                               "10.0.0.5",
                               "10.0.0.1"},
                      PickCase{
                          "MissingFactsDoNotExclude", {{"", "", "10.0.0.1"}}, "eth0", "10.0.0.5", "10.0.0.1"},
                      PickCase{"NoAddressOnTheInterface", {{"eth0", "10.0.0.5", "10.0.0.1"}}, "eth0", "", ""},
                      PickCase{"NoRecords", {}, "eth0", "10.0.0.5", ""}),
    testing::RowName());

struct FindCase {
    friend void PrintTo(const FindCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    int ifindex;
    const char* interfaceName;
    const char* address;
    const char* expected;
};

class FindDhcpServerTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindDhcpServerTest, ReadsTheClientsLeaseRecords)
{
    const auto& c = GetParam();
    EXPECT_EQ(findDhcpServer(kLeaseRoot, c.ifindex, c.interfaceName, c.address), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FindDhcpServerTest,
    ::testing::Values(FindCase{"NetworkdLeaseByIndex", 7, "enp3s0", "192.168.50.23", "192.168.50.2"},
                      FindCase{"NetworkdLeaseForAnotherAddress", 7, "enp3s0", "192.168.50.99", ""},
                      FindCase{"NetworkManagerInternalClient", 3, "wlan0", "10.20.0.9", "10.20.0.1"},
                      FindCase{"NetworkManagerNameEndIsNoMatch", 3, "lan0", "10.20.0.9", ""},
                      FindCase{"NetworkManagerDhclient", 4, "eth1", "172.16.4.4", "172.16.4.1"},
                      FindCase{"DhclientNewestLease", 5, "eth2", "192.168.9.11", "192.168.9.254"},
                      FindCase{"DhclientEarlierLeaseOfEarlierAddress", 5, "eth2", "192.168.9.10",
                               "192.168.9.1"},
                      FindCase{"DhcpV6LeasesIgnored", 6, "eth3", "192.168.3.3", ""},
                      FindCase{"UnknownInterface", 9, "eth9", "10.9.9.9", ""}),
    testing::RowName());

TEST(FindDhcpServerTest, MissingRootGivesEmpty)
{
    EXPECT_EQ(findDhcpServer(kLeaseRoot / "no-such-directory", 7, "enp3s0", "192.168.50.23"), "");
}

TEST(FindDhcpServerTest, ReadsTheNewestEndOfAnOversizedDhclientFile)
{
    // dhclient appends; a file of several megabytes still yields its newest lease.
    const auto root = std::filesystem::path(::testing::TempDir()) / "morvale-oversized-leases";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "var/lib/dhcp");
    {
        std::ofstream out(root / "var/lib/dhcp/dhclient.leases", std::ios::binary);
        const std::string oldLease = "lease {\n  interface \"eth0\";\n  fixed-address 10.0.0.5;\n"
                                     "  option dhcp-server-identifier 10.0.0.1;\n}\n";
        for (std::size_t written = 0; written < 3 * (1U << 20); written += oldLease.size())
            out << oldLease;
        out << "lease {\n  interface \"eth0\";\n  fixed-address 10.0.0.5;\n"
               "  option dhcp-server-identifier 10.0.0.77;\n}\n";
    }
    EXPECT_EQ(findDhcpServer(root, 2, "eth0", "10.0.0.5"), "10.0.0.77");
    std::filesystem::remove_all(root);
}

/// True for the empty text or an address in canonical dotted-decimal form.
bool emptyOrCanonicalIpv4(const std::string& text)
{
    if (text.empty())
        return true;
    in_addr address{};
    char back[INET_ADDRSTRLEN] = {};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 &&
           inet_ntop(AF_INET, &address, back, sizeof back) != nullptr && text == back;
}

TEST(LeaseParsersTest, DamagedFilesGiveOnlyCanonicalAddresses)
{
    // Lease files are written by other programs and may be torn or damaged: any
    // mix of their pieces and stray bytes yields well-formed fields or none.
    static const std::vector<std::string> kPieces = {"lease {\n",
                                                     "}\n",
                                                     "  interface \"eth0\";\n",
                                                     "  fixed-address 10.0.0.5;\n",
                                                     "  option dhcp-server-identifier 10.0.0.1;\n",
                                                     "option dhcp-server-identifier 300.1.1.1;\n",
                                                     "SERVER_ADDRESS=10.0.0.1\n",
                                                     "ADDRESS=010.0.0.5\n",
                                                     "SERVER_ADDRESS=10.0.0.1.7\n",
                                                     "\"",
                                                     ";",
                                                     "{",
                                                     "=",
                                                     "\r\n",
                                                     std::string("\0\xFF\x80", 3),
                                                     "interface \"",
                                                     "fixed-address ",
                                                     "\n"};
    std::mt19937 generator(20261212); // fixed seed: a failure reproduces
    std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string content;
        for (int piece = length(generator); piece > 0; --piece) {
            content += kPieces[pick(generator)];
            if (piece % 7 == 0)
                content += static_cast<char>(byte(generator));
        }
        const auto keyValue = parseKeyValueLease(content);
        EXPECT_TRUE(emptyOrCanonicalIpv4(keyValue.address)) << keyValue.address;
        EXPECT_TRUE(emptyOrCanonicalIpv4(keyValue.server)) << keyValue.server;
        for (const auto& record : parseDhclientLeases(content)) {
            EXPECT_TRUE(emptyOrCanonicalIpv4(record.address)) << record.address;
            EXPECT_TRUE(emptyOrCanonicalIpv4(record.server)) << record.server;
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace morvale
