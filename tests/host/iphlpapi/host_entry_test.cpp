// The address list read from a resolver answer, built by hand.

#include "host/host_facts_text.h"
#include "host/iphlpapi/host_entry.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::joined;

using Address = std::array<unsigned char, 4>;

/// A resolver answer of IPv4 addresses, as gethostbyname lays one out.
class HostEntry {
public:
    explicit HostEntry(std::vector<Address> addresses) : m_addresses(std::move(addresses))
    {
        for (auto& address : m_addresses)
            m_pointers.push_back(reinterpret_cast<char*>(address.data()));
        m_pointers.push_back(nullptr);
        m_entry.h_name = m_name;
        m_entry.h_aliases = &m_noAlias;
        m_entry.h_addrtype = AF_INET;
        m_entry.h_length = 4;
        m_entry.h_addr_list = m_pointers.data();
    }

    hostent* get() { return &m_entry; }

private:
    char m_name[12] = "morvale-pc";
    char* m_noAlias = nullptr;
    std::vector<Address> m_addresses;
    std::vector<char*> m_pointers;
    hostent m_entry{};
};

struct EntryCase {
    friend void PrintTo(const EntryCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::vector<Address> addresses;
    std::string expected;
};

class HostEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(HostEntryTest, ListsTheAnswersAddressesInItsOrder)
{
    HostEntry entry(GetParam().addresses);
    EXPECT_EQ(joined(addressesOfHostEntry(entry.get())), GetParam().expected);
}

std::vector<Address> twelveAddresses()
{
    std::vector<Address> out;
    for (unsigned char i = 1; i <= 12; ++i)
        out.push_back({10, 1, 0, i});
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HostEntryTest,
    ::testing::Values(
        EntryCase{"OneAddress", {{10, 0, 0, 5}}, "10.0.0.5"},
        EntryCase{"ResolverOrderKept", {{192, 168, 1, 100}, {10, 0, 0, 5}}, "192.168.1.100,10.0.0.5"},
        EntryCase{"RepeatsKept", {{10, 0, 0, 5}, {10, 0, 0, 5}, {10, 0, 0, 6}}, "10.0.0.5,10.0.0.5,10.0.0.6"},
        EntryCase{"LoopbackWhereTheResolverPutsIt", {{10, 0, 0, 5}, {127, 0, 1, 1}}, "10.0.0.5,127.0.1.1"},
        EntryCase{"SmallestAndLargestBytes", {{0, 0, 0, 0}, {255, 255, 255, 255}}, "0.0.0.0,255.255.255.255"},
        EntryCase{
            "TwelveGiveTheFirstTen", twelveAddresses(),
            "10.1.0.1,10.1.0.2,10.1.0.3,10.1.0.4,10.1.0.5,10.1.0.6,10.1.0.7,10.1.0.8,10.1.0.9,10.1.0.10"},
        EntryCase{"NoAddress", {}, ""}),
    testing::RowName());

TEST(HostEntryTest, NoAnswerGivesTheEmptyList)
{
    EXPECT_EQ(addressesOfHostEntry(nullptr).count(), 0);
}

TEST(HostEntryTest, AnAnswerOfAnotherFamilyGivesTheEmptyList)
{
    HostEntry entry({{10, 0, 0, 5}});
    entry.get()->h_addrtype = AF_INET6;
    EXPECT_EQ(addressesOfHostEntry(entry.get()).count(), 0);
    entry.get()->h_addrtype = AF_INET;
    entry.get()->h_length = 16;
    EXPECT_EQ(addressesOfHostEntry(entry.get()).count(), 0);
}

} // namespace
} // namespace morvale
