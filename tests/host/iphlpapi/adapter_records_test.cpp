// IP Helper's adapter records, built by hand, read into adapter records.

#include "host/host_facts_text.h"
#include "host/iphlpapi/adapter_records.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace morvale {
namespace {

/// One hand-built adapter, in the words of the system's record.
struct AdapterFixture {
    std::string description;
    std::vector<std::uint8_t> address; ///< the bytes of the eight-byte field that are set
    UINT addressLength = 6;
    std::vector<std::pair<const char*, const char*>> ipAddresses; ///< address and mask, in list order
    const char* gateway = "";
    bool haveWins = false;
    const char* winsServer = "";
    bool dhcpEnabled = false;
    const char* dhcpServer = "";
    DWORD systemIndex = 0;
};

template <std::size_t N> void copyInto(char (&field)[N], const std::string& text)
{
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

/// A chain of system records made from fixtures; the records link in fixture order.
class AdapterChain {
public:
    explicit AdapterChain(const std::vector<AdapterFixture>& fixtures) : m_records(fixtures.size())
    {
        for (std::size_t i = 0; i < fixtures.size(); ++i) {
            const auto& fixture = fixtures[i];
            IP_ADAPTER_INFO& info = m_records[i];
            info.Next = i + 1 < fixtures.size() ? &m_records[i + 1] : nullptr;
            copyInto(info.Description, fixture.description);
            info.AddressLength = fixture.addressLength;
            std::memcpy(info.Address, fixture.address.data(),
                        std::min(fixture.address.size(), sizeof info.Address));
            info.Index = fixture.systemIndex;
            IP_ADDR_STRING* entry = &info.IpAddressList;
            for (std::size_t a = 0; a < fixture.ipAddresses.size(); ++a) {
                if (a > 0) {
                    entry->Next = &m_extraAddresses.emplace_back();
                    entry = entry->Next;
                }
                copyInto(entry->IpAddress.String, fixture.ipAddresses[a].first);
                copyInto(entry->IpMask.String, fixture.ipAddresses[a].second);
            }
            copyInto(info.GatewayList.IpAddress.String, fixture.gateway);
            info.HaveWins = fixture.haveWins;
            copyInto(info.PrimaryWinsServer.IpAddress.String, fixture.winsServer);
            info.DhcpEnabled = fixture.dhcpEnabled;
            copyInto(info.DhcpServer.IpAddress.String, fixture.dhcpServer);
        }
    }

    IP_ADAPTER_INFO* first() { return m_records.empty() ? nullptr : &m_records.front(); }
    IP_ADAPTER_INFO& at(std::size_t i) { return m_records.at(i); }

private:
    std::vector<IP_ADAPTER_INFO> m_records;
    std::deque<IP_ADDR_STRING> m_extraAddresses; ///< a deque keeps their places as it grows
};

struct RecordCase {
    friend void PrintTo(const RecordCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    AdapterFixture adapter;
    std::string expected;
};

class AdapterRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(AdapterRecordTest, ReadsTheSystemsRecord)
{
    AdapterChain chain({GetParam().adapter});
    const AdapterList list = adapterRecordsFrom(chain.first(), 1);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(testing::renderRecord(list.at(1)), GetParam().expected);
    EXPECT_EQ(list.at(1).macAddress.length(), 17);
}

const std::string kLongDescription(sizeof(IP_ADAPTER_INFO::Description), 'D');

INSTANTIATE_TEST_SUITE_P(
    Records, AdapterRecordTest,
    ::testing::Values(
        RecordCase{"StaticAddressWithoutWins",
                   {.description = "Realtek PCIe GbE Family Controller",
                    .address = {0x00, 0x0A, 0xFF, 0x10, 0x2B, 0xC4},
                    .ipAddresses = {{"192.168.1.100", "255.255.255.0"}},
                    .gateway = "192.168.1.1"},
                   "1|Realtek PCIe GbE Family Controller|00-0A-FF-10-2B-C4|192.168.1.100|255.255.255.0|"
                   "192.168.1.1|N/A|N/A"},
        RecordCase{
            "DhcpAndWinsServers",
            {.description = "Intel(R) Wireless-AC 9560",
             .address = {0x3C, 0x6A, 0xA7, 0x01, 0x02, 0x03},
             .ipAddresses = {{"10.0.0.5", "255.255.0.0"}},
             .gateway = "10.0.0.1",
             .haveWins = true,
             .winsServer = "10.0.0.2",
             .dhcpEnabled = true,
             .dhcpServer = "10.0.0.3"},
            "1|Intel(R) Wireless-AC 9560|3C-6A-A7-01-02-03|10.0.0.5|255.255.0.0|10.0.0.1|10.0.0.2|10.0.0.3"},
        RecordCase{"DhcpAndWinsWithEmptyServerTexts",
                   {.description = "eth0", .haveWins = true, .dhcpEnabled = true},
                   "1|eth0|00-00-00-00-00-00|||||"},
        RecordCase{"ServerTextsUnusedWhileOff",
                   {.description = "eth0", .winsServer = "10.0.0.2", .dhcpServer = "10.0.0.3"},
                   "1|eth0|00-00-00-00-00-00||||N/A|N/A"},
        RecordCase{"DisconnectedAdapterAsTheSystemWritesIt",
                   {.description = "eth1",
                    .address = {0x02, 0, 0, 0, 0, 0x01},
                    .ipAddresses = {{"0.0.0.0", "0.0.0.0"}},
                    .gateway = "0.0.0.0",
                    .dhcpEnabled = true,
                    .dhcpServer = "255.255.255.255"},
                   "1|eth1|02-00-00-00-00-01|0.0.0.0|0.0.0.0|0.0.0.0|N/A|255.255.255.255"},
        RecordCase{"TwoAddressesGiveTheFirstWithItsMask",
                   {.description = "eth0",
                    .ipAddresses = {{"10.0.0.5", "255.255.255.0"}, {"192.168.7.1", "255.255.0.0"}}},
                   "1|eth0|00-00-00-00-00-00|10.0.0.5|255.255.255.0||N/A|N/A"},
        RecordCase{"EightByteAddressShowsItsFirstSix",
                   {.description = "fw0", .address = {1, 2, 3, 4, 5, 6, 7, 8}, .addressLength = 8},
                   "1|fw0|01-02-03-04-05-06||||N/A|N/A"},
        RecordCase{
            "ShortAddressShowsTheWholeSixBytesOfTheField",
            {.description = "ppp0", .address = {0xC0, 0xA8, 0x01, 0x64, 0xAB, 0xCD}, .addressLength = 4},
            "1|ppp0|C0-A8-01-64-AB-CD||||N/A|N/A"},
        RecordCase{"DescriptionInCodePage936ByteForByte",
                   {.description = "\xCD\xF8\xBF\xA8 #2"},
                   "1|\xCD\xF8\xBF\xA8 #2|00-00-00-00-00-00||||N/A|N/A"},
        RecordCase{"EmptyDescription", {}, "1||00-00-00-00-00-00||||N/A|N/A"},
        RecordCase{
            "FieldsFilledToTheirEndStopThere",
            {.description = kLongDescription, .ipAddresses = {{"1234567890123456", "255.255.255.255"}}},
            "1|" + kLongDescription + "|00-00-00-00-00-00|1234567890123456|255.255.255.255||N/A|N/A"}),
    testing::RowName());

TEST(AdapterChainTest, NumbersTheRecordsInChainOrderWhateverTheSystemsIndexes)
{
    AdapterChain chain({{.description = "a", .systemIndex = 17},
                        {.description = "b", .systemIndex = 3},
                        {.description = "c", .systemIndex = 9}});
    // Chain order c, a, b: not the order in which the records lie in memory.
    chain.at(2).Next = &chain.at(0);
    chain.at(0).Next = &chain.at(1);
    chain.at(1).Next = nullptr;
    const AdapterList list = adapterRecordsFrom(&chain.at(2), 3);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(std::string(list.at(1).description.view()), "c");
    EXPECT_EQ(std::string(list.at(2).description.view()), "a");
    EXPECT_EQ(std::string(list.at(3).description.view()), "b");
    EXPECT_EQ(list.at(1).index, 1);
    EXPECT_EQ(list.at(2).index, 2);
    EXPECT_EQ(list.at(3).index, 3);
}

TEST(AdapterChainTest, NoRecordGivesTheEmptyList)
{
    EXPECT_EQ(adapterRecordsFrom(nullptr, 4).count(), 0);
}

TEST(AdapterChainTest, AChainThatLoopsBackEndsAtTheRecordsItsBufferCanHold)
{
    AdapterChain chain({{.description = "a"}, {.description = "b"}});
    chain.at(1).Next = &chain.at(0);
    const AdapterList list = adapterRecordsFrom(chain.first(), 2);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(std::string(list.at(2).description.view()), "b");
}

} // namespace
} // namespace morvale
