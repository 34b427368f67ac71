// The one ASCII case rule and the comparisons built on it.

#include "text/ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace morvale {
namespace {

using namespace std::string_view_literals;

TEST(FoldAscii, ChangesTheCapitalLettersAndNothingElse)
{
    for (unsigned value = 0; value <= 0xFF; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        const bool capital = byte >= 'A' && byte <= 'Z';
        EXPECT_EQ(foldAscii(byte), capital ? byte + 0x20 : byte) << "byte " << value;
    }
}

struct CaseRow {
    const char* name;
    std::string_view text;
    std::string_view other;
    bool equal;
    bool startsWith;
    bool contains;
};

TEST(AsciiNoCase, Table)
{
    // Each row asks equalsNoCase(text, other), startsWithNoCase(text, other) and
    // containsNoCase(text, other).
    const CaseRow rows[] = {
        {"SameBytes", "chunked", "chunked", true, true, true},
        {"OtherCase", "Content-Length:", "content-length:", true, true, true},
        {"CapitalsInThePrefix", "content-length: 5", "CONTENT-LENGTH:", false, true, true},
        {"WordInsideAList", "gzip, Chunked", "chunked", false, false, true},
        {"WordAtTheEnd", "gzip,CHUNKED", "chunked", false, false, true},
        {"WordAbsent", "gzip, identity", "chunked", false, false, false},
        {"PrefixLongerThanText", "http", "http/", false, false, false},
        {"EmptyOther", "x-forwarded-for", "", false, true, true},
        {"BothEmpty", "", "", true, true, true},
        {"EmptyText", "", "a", false, false, false},
        // Only A-Z fold: '@' (0x40) is not '`' (0x60), '[' (0x5B) is not '{' (0x7B).
        {"AtSignIsNotBacktick", "@", "`", false, false, false},
        {"BracketIsNotBrace", "[", "{", false, false, false},
        // Bytes of 0x80 and above never fold; a letter after one still does, as in the
        // text search.
        {"HighBytesUnchanged", "\xD6\x41"sv, "\xD6\x61"sv, true, true, true},
        {"HighBytesNotFolded", "\xC1"sv, "\xE1"sv, false, false, false},
        {"NulBytesCompared", "a\0b"sv, "A\0B"sv, true, true, true},
    };
    for (const CaseRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(equalsNoCase(row.text, row.other), row.equal);
        EXPECT_EQ(startsWithNoCase(row.text, row.other), row.startsWith);
        EXPECT_EQ(containsNoCase(row.text, row.other), row.contains);
    }
}

TEST(AsciiNoCase, UsableWhileCompiling)
{
    static_assert(equalsNoCase("X-Forwarded-For", "x-forwarded-for"));
    static_assert(startsWithNoCase("Transfer-Encoding: chunked", "transfer-encoding:"));
    static_assert(!containsNoCase("identity", "chunked"));
}

} // namespace
} // namespace morvale
