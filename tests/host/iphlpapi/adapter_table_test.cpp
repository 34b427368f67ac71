// Asking for the adapter table: the size, the buffer, the fill, and a table that
// changes in between, against a stand-in for GetAdaptersInfo.

#include "host/iphlpapi/adapter_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace morvale {
namespace {

using Table = std::vector<std::string>; ///< the adapters' descriptions

/// GetAdaptersInfo as it answers on Windows, over a table that may change from
/// one call to the next: call i sees tables[i], the last one from then on.
class FakeAdaptersInfo {
public:
    std::vector<Table> tables;
    /// When set, a fill fails with this code after scribbling over the buffer.
    std::optional<ULONG> failFillWith;
    /// When set, the size query answers this size whatever the table holds.
    std::optional<ULONG> claimedSize;

    std::vector<ULONG> sizesGiven; ///< the size variable as each call found it
    std::vector<bool> buffersGiven;

    ULONG operator()(PIP_ADAPTER_INFO buffer, PULONG size)
    {
        const Table& table = tables.at(std::min(sizesGiven.size(), tables.size() - 1));
        sizesGiven.push_back(*size);
        buffersGiven.push_back(buffer != nullptr);
        if (table.empty())
            return ERROR_NO_DATA;
        const ULONG needed = static_cast<ULONG>(table.size() * sizeof(IP_ADAPTER_INFO));
        if (buffer == nullptr || *size < needed) {
            *size = claimedSize && buffer == nullptr ? *claimedSize : needed;
            return ERROR_BUFFER_OVERFLOW;
        }
        if (failFillWith) {
            std::memset(buffer, 0xCD, *size); // a partly written table that must not be read
            return *failFillWith;
        }
        std::memset(buffer, 0, *size);
        for (std::size_t i = 0; i < table.size(); ++i) {
            buffer[i].Next = i + 1 < table.size() ? &buffer[i + 1] : nullptr;
            std::memcpy(buffer[i].Description, table[i].data(), table[i].size());
        }
        return ERROR_SUCCESS;
    }
};

std::string descriptions(const AdapterList& list)
{
    std::string out;
    for (const auto& record : list)
        out += std::string(record.description.view()) + ";";
    return out;
}

AdapterList query(FakeAdaptersInfo& fake)
{
    return queryAdaptersWith([&](PIP_ADAPTER_INFO buffer, PULONG size) { return fake(buffer, size); });
}

constexpr ULONG kOne = sizeof(IP_ADAPTER_INFO);

TEST(AdapterTableTest, AsksForTheSizeThenFillsABufferOfExactlyThatSize)
{
    FakeAdaptersInfo fake{.tables = {{"eth0", "wlan0"}}};
    EXPECT_EQ(descriptions(query(fake)), "eth0;wlan0;");
    EXPECT_EQ(fake.sizesGiven, (std::vector<ULONG>{0, 2 * kOne}));
    EXPECT_EQ(fake.buffersGiven, (std::vector<bool>{false, true}));
}

TEST(AdapterTableTest, NoAdapterGivesTheEmptyListWithoutAFill)
{
    FakeAdaptersInfo fake{.tables = {{}}};
    EXPECT_EQ(query(fake).count(), 0);
    EXPECT_EQ(fake.sizesGiven.size(), 1u);
}

TEST(AdapterTableTest, AnAdapterThatAppearsBeforeTheFillIsListedAfterOneMoreFill)
{
    FakeAdaptersInfo fake{.tables = {{"eth0"}, {"eth0", "tap0"}}};
    EXPECT_EQ(descriptions(query(fake)), "eth0;tap0;");
    EXPECT_EQ(fake.sizesGiven, (std::vector<ULONG>{0, kOne, 2 * kOne}));
}

TEST(AdapterTableTest, AnAdapterThatGoesBeforeTheFillIsLeftOut)
{
    FakeAdaptersInfo fake{.tables = {{"eth0", "tap0"}, {"eth0"}}};
    EXPECT_EQ(descriptions(query(fake)), "eth0;");
}

TEST(AdapterTableTest, AllAdaptersGoneBeforeTheFillGivesTheEmptyList)
{
    FakeAdaptersInfo fake{.tables = {{"eth0"}, {}}};
    EXPECT_EQ(query(fake).count(), 0);
}

TEST(AdapterTableTest, AFailedFillIsNotRead)
{
    FakeAdaptersInfo fake{.tables = {{"eth0"}}, .failFillWith = ERROR_INVALID_DATA};
    EXPECT_EQ(query(fake).count(), 0);
    EXPECT_EQ(fake.sizesGiven.size(), 2u);
}

TEST(AdapterTableTest, ATableThatKeepsGrowingEndsAfterTheLastFill)
{
    FakeAdaptersInfo fake;
    Table table;
    for (int i = 0; i <= kMaxAdapterTableFills + 2; ++i) {
        table.push_back("eth" + std::to_string(i));
        fake.tables.push_back(table);
    }
    EXPECT_EQ(query(fake).count(), 0);
    EXPECT_EQ(fake.sizesGiven.size(), 1u + kMaxAdapterTableFills);
}

TEST(AdapterTableTest, ASizeThatNoMemoryCanHoldGivesTheEmptyList)
{
    FakeAdaptersInfo fake{.tables = {{"eth0"}}, .claimedSize = 0xFFFFFFF0};
    EXPECT_EQ(query(fake).count(), 0);
    EXPECT_EQ(fake.sizesGiven.size(), 1u);
}

TEST(AdapterTableTest, ASizeTooSmallForOneRecordReadsNoRecord)
{
    // A system that fills fewer bytes than a record without complaint.
    const AdapterList list = queryAdaptersWith([](PIP_ADAPTER_INFO buffer, PULONG size) {
        if (buffer == nullptr) {
            *size = 8;
            return static_cast<ULONG>(ERROR_BUFFER_OVERFLOW);
        }
        std::memset(buffer, 0, *size);
        return static_cast<ULONG>(ERROR_SUCCESS);
    });
    EXPECT_EQ(list.count(), 0);
}

} // namespace
} // namespace morvale
