// The real queries under Wine against whatever links this machine has: each
// answer keeps its shape.

#include "host/adapters.h"
#include "host/host_name.h"
#include "host/local_addresses.h"

#include <gtest/gtest.h>

#include <string>

namespace morvale {
namespace {

/// True when `text` is four decimal numbers of 0 to 255 without leading zeros,
/// joined by dots.
bool isDottedDecimal(std::string_view text)
{
    int parts = 0;
    while (parts < 4) {
        std::size_t digits = 0;
        int value = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 3)
            value = value * 10 + (text[digits++] - '0');
        if (digits == 0 || value > 255 || (digits > 1 && text[0] == '0'))
            return false;
        text.remove_prefix(digits);
        if (++parts < 4) {
            if (text.empty() || text[0] != '.')
                return false;
            text.remove_prefix(1);
        }
    }
    return text.empty();
}

TEST(ThisMachineTest, EveryAdapterRecordKeepsItsShape)
{
    const AdapterList list = queryAdapters();
    Int position = 0;
    for (const auto& record : list) {
        ++position;
        EXPECT_EQ(record.index, position);
        EXPECT_EQ(record.macAddress.length(), 17) << record.macAddress.view();
        EXPECT_FALSE(record.description.empty());
    }
}

TEST(ThisMachineTest, LocalAddressesAreAtMostTenDottedAddresses)
{
    ASSERT_FALSE(getHostName().empty());
    const TextList list = getLocalAddresses();
    EXPECT_LE(static_cast<std::size_t>(list.count()), kMaxLocalAddresses);
    for (const auto& address : list)
        EXPECT_TRUE(isDottedDecimal(address.view())) << address.view();
}

} // namespace
} // namespace morvale
