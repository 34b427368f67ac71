#include "net/read_chunk_size.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

namespace morvale {
namespace {

struct ChunkCase {
    const char* name;
    std::optional<std::string> header;
    std::size_t chunk;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const ChunkCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReadChunkSizeTest : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ReadChunkSizeTest, FollowsTheHeader)
{
    const ChunkCase& row = GetParam();
    EXPECT_EQ(readChunkSize(row.header), row.chunk);
}

const ChunkCase kChunkCases[] = {
    {"Missing", std::nullopt, 10240},
    {"Small", "5", 6},
    {"Zero", "0", 10240},
    {"Negative", "-5", 10240},
    {"ExplicitPlus", "+41", 42},
    {"LeadingBlanks", " \t 99", 100},
    {"TrailingJunk", "12abc", 13},
    {"NoDigits", "abc", 10240},
    {"SignWithoutDigits", "-", 10240},
    {"Empty", "", 10240},
    {"JustUnderCap", "102398", 102399},
    {"OneBelowCap", "102399", 102400},
    {"AtCap", "102400", 102400},
    {"OverCap", "300000", 102400},
    {"HugeNumber", "99999999999999999999999999999", 102400},
    // 31 characters fit the 32-byte buffer with its terminating zero; 32 do not.
    {"LongestFittingText", std::string(28, '0') + "123", 124},
    {"TextTooLongForBuffer", std::string(29, '0') + "123", 10240},
};

INSTANTIATE_TEST_SUITE_P(Rows, ReadChunkSizeTest, ::testing::ValuesIn(kChunkCases), testing::RowName());

} // namespace
} // namespace morvale
