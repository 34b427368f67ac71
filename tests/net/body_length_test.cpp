// Where a body ends by its Content-Length, and how much of it a fetch keeps: the
// strict reading both fetches share.

#include "net/body_length.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace morvale {
namespace {

struct LengthCase {
    const char* name;
    std::optional<std::string> header;
    std::optional<std::size_t> announced;
    std::size_t kept;
    friend void PrintTo(const LengthCase& row, std::ostream* out) { *out << row.name; }
};

class BodyLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(BodyLengthTest, AnnouncesAndKeeps)
{
    const LengthCase& row = GetParam();
    const std::optional<std::size_t> announced = announcedBodyLength(row.header);
    EXPECT_EQ(announced, row.announced);
    EXPECT_EQ(keptBodyBytes(announced), row.kept);
}

// The cap as users are promised it, written out so that another cap fails here.
constexpr std::size_t kCapBytes = 16 * 1024 * 1024;
const std::string kCap = std::to_string(kCapBytes);

const LengthCase kLengthCases[] = {
    {"Missing", std::nullopt, std::nullopt, kCapBytes},
    {"Empty", "", std::nullopt, kCapBytes},
    {"Digits", "1234", 1234, 1234},
    {"Zero", "0", 0, 0},
    {"LeadingZeros", "0042", 42, 42},
    // Unlike the read chunk's reading, nothing but digits counts.
    {"Sign", "+42", std::nullopt, kCapBytes},
    {"Negative", "-1", std::nullopt, kCapBytes},
    {"LeadingBlank", " 42", std::nullopt, kCapBytes},
    {"TrailingJunk", "12abc", std::nullopt, kCapBytes},
    {"TwoLengths", "12, 12", std::nullopt, kCapBytes},
    {"JustUnderTheCap", std::to_string(kCapBytes - 1), kCapBytes - 1, kCapBytes - 1},
    {"AtTheCap", kCap, kCapBytes, kCapBytes},
};

INSTANTIATE_TEST_SUITE_P(Rows, BodyLengthTest, ::testing::ValuesIn(kLengthCases), testing::RowName());

TEST(BodyLengthTest, ALengthBeyondTheCapIsAboveItWhateverItsDigits)
{
    for (const std::string& header :
         {std::to_string(kCapBytes + 1), kCap + "0", std::string("99999999999999999999999999999999999999")}) {
        const std::optional<std::size_t> announced = announcedBodyLength(header);
        ASSERT_TRUE(announced.has_value()) << header;
        EXPECT_GT(*announced, kCapBytes) << header;
        EXPECT_EQ(keptBodyBytes(announced), kCapBytes) << header;
    }
}

} // namespace
} // namespace morvale
