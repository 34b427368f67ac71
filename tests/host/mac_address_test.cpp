#include "host/mac_address.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

struct MacCase {
    friend void PrintTo(const MacCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::vector<std::uint8_t> address;
    const char* expected;
};

class MacAddressTest : public ::testing::TestWithParam<MacCase> {};

TEST_P(MacAddressTest, FormatsSixUpperCasePairs)
{
    const auto& c = GetParam();
    const Text shown = formatMacAddress(c.address);
    EXPECT_EQ(std::string(shown.view()), c.expected);
    ASSERT_EQ(shown.length(), 17);
    for (const int dash : {3, 6, 9, 12, 15})
        EXPECT_EQ(shown.view()[static_cast<std::size_t>(dash - 1)], '-') << "position " << dash;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MacAddressTest,
    ::testing::Values(
        MacCase{"ZeroTenAndMax", {0x00, 0x0A, 0xFF, 0x00, 0x0A, 0xFF}, "00-0A-FF-00-0A-FF"},
        MacCase{"MixedDigits", {0x02, 0x1B, 0x2C, 0xA0, 0xBD, 0xEF}, "02-1B-2C-A0-BD-EF"},
        MacCase{"EightBytesShowFirstSix", {1, 2, 3, 4, 5, 6, 7, 8}, "01-02-03-04-05-06"},
        MacCase{"InfinibandTwentyBytes",
                {0x80, 0, 0x02, 0x08, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x02, 0xC9, 0x03, 0, 0x1F, 0x4B, 0x21},
                "80-00-02-08-FE-80"},
        MacCase{"FourBytesPadWithZero", {0xC0, 0xA8, 0x01, 0x64}, "C0-A8-01-64-00-00"},
        MacCase{"OneByte", {0xFF}, "FF-00-00-00-00-00"}, MacCase{"NoAddress", {}, "00-00-00-00-00-00"}),
    testing::RowName());

} // namespace
} // namespace morvale
