// Tables of named cases for the text operations. Byte strings are C literals; a
// letter right after a hexadecimal escape is an escape too ("\xD6\x61" is D6 61).

#include "byte_literals.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace morvale {
namespace {

using testing::hexBytes;
using testing::toHex;

constexpr Int kMin = std::numeric_limits<Int>::min();
constexpr Int kMax = std::numeric_limits<Int>::max();

// Lengths, positions and counts are 32-bit signed everywhere.
static_assert(std::is_same_v<Int, std::int32_t>);
static_assert(std::is_same_v<decltype(textLength(Text())), std::int32_t>);
static_assert(std::is_same_v<decltype(findText(Text(), Text(), 1, true)), std::int32_t>);

TEST(BytesToText, Table)
{
    struct Row {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    std::string everyNonNulByte;
    for (int b = 1; b < 256; ++b)
        everyNonNulByte.push_back(static_cast<char>(b));
    const Row rows[] = {
        {"StopsAtFirstNul", hexBytes("61 62 00 63 64"), "ab"},
        {"EmptyValue", "", ""},
        {"StartsWithNul", hexBytes("00 61 62"), ""},
        {"TrailingNulDropped", hexBytes("61 62 00"), "ab"},
        {"NoConversionOfHighBytes", hexBytes("D6 D0 B0 FF 80"), hexBytes("D6 D0 B0 FF 80")},
        {"EveryNonNulByteKept", everyNonNulByte, everyNonNulByte},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Text text = bytesToText(Bytes(row.bytes));
        EXPECT_EQ(toHex(text.view()), toHex(row.expected));
        EXPECT_EQ(textLength(text), static_cast<Int>(row.expected.size()));
    }
}

TEST(TextLength, CountsBytesNotCharacters)
{
    EXPECT_EQ(textLength(Text()), 0);
    EXPECT_EQ(textLength(Text("a")), 1);
    EXPECT_EQ(textLength(Text("\xD6\xD0\x61")), 3); // one Chinese character and one letter
    EXPECT_EQ(textLength(Text("\xB0")), 1);         // a lone lead byte still counts
}

TEST(TextValue, ConstructionStopsAtNulAndCopiesAreEqualAndIndependent)
{
    const Text cut(std::string_view("ab\0cd", 5));
    EXPECT_EQ(cut.view(), "ab");
    Text copy = cut;
    EXPECT_EQ(copy, cut);
    copy = concatText(copy, Text("x"));
    EXPECT_EQ(cut.view(), "ab");
    EXPECT_EQ(copy.view(), "abx");
    Text assigned;
    assigned = cut;
    EXPECT_EQ(assigned, cut);
    const Text& same = assigned;
    assigned = same; // self-assignment keeps the value
    EXPECT_EQ(assigned.view(), "ab");
}

TEST(FindText, Table)
{
    struct Row {
        const char* name;
        const char* text;
        const char* sub;
        Int start;
        bool ignoreCase;
        Int expected;
    };
    const Row rows[] = {
        {"FirstOccurrence", "abcabc", "bc", 1, false, 2},
        {"StartSkipsEarlierMatch", "abcabc", "bc", 3, false, 5},
        {"StartOnMatch", "abcabc", "bc", 5, false, 5},
        {"StartZeroMeansFirstByte", "abcabc", "bc", 0, false, 2},
        {"NegativeStartMeansFirstByte", "abcabc", "bc", -7, false, 2},
        {"SmallestStartMeansFirstByte", "abcabc", "bc", kMin, false, 2},
        {"StartOnLastByte", "abcabc", "c", 6, false, 6},
        {"StartBeyondEnd", "abcabc", "c", 7, false, -1},
        {"LargestStart", "abcabc", "c", kMax, false, -1},
        {"Absent", "abcabc", "abd", 1, false, -1},
        {"SubAtVeryEnd", "xxab", "ab", 1, false, 3},
        {"SubIsWholeText", "abc", "abc", 1, false, 1},
        {"SubLongerThanText", "ab", "abc", 1, false, -1},
        {"SubLongerThanRegion", "abcab", "abc", 3, false, -1},
        {"EmptyText", "", "a", 1, false, -1},
        {"EmptySubOnText", "abc", "", 1, false, 1},
        {"EmptySubIsOneWhateverTheStart", "abc", "", 3, false, 1},
        {"EmptySubWithStartBeyondEnd", "abc", "", 4, false, -1},
        {"EmptySubOnEmptyText", "", "", 1, false, -1},
        // A byte of 0x80 or above and the byte after it are one character.
        {"SecondByteIsNotACandidate", "\xB0@A@", "@", 1, false, 4},
        {"RegionStartDecidesCharacters", "\xB0@A@", "@", 2, false, 2},
        {"SubMayStartWithLeadByte", "a\xB0@", "\xB0", 1, false, 2},
        {"SubStraddlingTwoCharactersIsMissed", "\xD6\xD0\xCE\xC4", "\xD0\xCE", 1, false, -1},
        {"TwoByteSubOnCharacter", "a\xD6\xD0\xCE\xC4", "\xCE\xC4", 1, false, 4},
        {"LeadByteAtEndEndsSearch", "a\xB0", "z", 1, false, -1},
        {"LoneLeadByteAtEndEndsSearch", "\xB0", "\x01", 1, false, -1},
        {"LeadByteAtEndStillMatches", "a\xB0", "\xB0", 1, false, 2},
        {"SecondByteOfLastCharacterSkipped", "ab\xB0\x63", "c", 1, false, -1},
        // Case folding maps A-Z only, on every byte, second bytes included.
        {"IgnoreCaseMatchesOtherCase", "IP", "ip", 1, true, 1},
        {"CaseSensitiveMissesOtherCase", "IP", "ip", 1, false, -1},
        {"IgnoreCaseFoldsSecondByte", "\xD6\x41", "\xD6\x61", 1, true, 1},
        {"IgnoreCaseFoldsSecondByteOfSub", "\xD6\x61", "\xD6\x41", 1, true, 1},
        {"CaseSensitiveKeepsSecondByte", "\xD6\x41", "\xD6\x61", 1, false, -1},
        {"IgnoreCaseLeftmostMatch", "xaBcAbC", "ABC", 1, true, 2},
        {"AtSignIsNotBacktick", "@", "`", 1, true, -1},
        {"BracketIsNotBrace", "[", "{", 1, true, -1},
        {"HighBytesNotFolded", "\xC1\x61", "\xE1\x61", 1, true, -1},
        {"IgnoreCaseUsesSameStepping", "\xB0\x61\x41", "a", 1, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(findText(Text(row.text), Text(row.sub), row.start, row.ignoreCase), row.expected);
    }
}

TEST(FindText, DefaultsAreFirstByteAndCaseSensitive)
{
    EXPECT_EQ(findText(Text("aXbx"), Text("x")), 4);
    EXPECT_EQ(findText(Text("aXbx"), Text("x"), 1, true), 2);
}

TEST(TextLeft, Table)
{
    struct Row {
        const char* name;
        const char* text;
        Int count;
        const char* expected;
    };
    const Row rows[] = {
        {"CountZero", "abc", 0, ""},
        {"NegativeCount", "abc", -2, ""},
        {"SmallestCount", "abc", kMin, ""},
        {"FirstByte", "abc", 1, "a"},
        {"AllButLast", "abc", 2, "ab"},
        {"CountIsLength", "abc", 3, "abc"},
        {"CountAboveLength", "abc", 4, "abc"},
        {"LargestCount", "abc", kMax, "abc"},
        {"EmptyText", "", 3, ""},
        {"CutsCharacterInHalf", "\xD6\xD0\x61", 1, "\xD6"},
        {"KeepsWholeCharacter", "\xD6\xD0\x61", 2, "\xD6\xD0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toHex(textLeft(Text(row.text), row.count).view()), toHex(row.expected));
    }
}

TEST(TextMid, Table)
{
    struct Row {
        const char* name;
        std::string text;
        Int start;
        Int count;
        std::string expected;
    };
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    const std::string ten = "abcdefghij";
    const Row rows[] = {
        {"StartZero", ten, 0, 3, ""},
        {"NegativeStart", ten, -1, 3, ""},
        {"SmallestStart", ten, kMin, kMax, ""},
        {"StartIsLengthGivesLastByte", ten, 10, 5, "j"},
        {"StartBeyondEnd", ten, 11, 1, ""},
        {"LargestStart", ten, kMax, kMax, ""},
        {"FifteenFromEightOfThirty", thirty, 8, 15, thirty.substr(7, 15)},
        {"FifteenFromEightOfTen", ten, 8, 15, "hij"},
        {"CountZero", ten, 2, 0, ""},
        {"NegativeCount", ten, 2, -1, ""},
        {"LargestCount", ten, 1, kMax, ten},
        {"EmptyText", "", 1, 1, ""},
        {"BeginsOnSecondByte", "\xD6\xD0\xCE\xC4", 2, 2, "\xD0\xCE"},
        {"EndsOnLeadByte", "a\xD6\xD0", 1, 2, "a\xD6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toHex(textMid(Text(row.text), row.start, row.count).view()), toHex(row.expected));
    }
}

TEST(ReplaceSubtext, Table)
{
    struct Row {
        const char* name;
        const char* text;
        const char* sub;
        const char* replacement;
        Int start;
        Int count;
        bool caseSensitive;
        const char* expected;
    };
    const Row rows[] = {
        {"RemovesEveryOccurrence", "a<br>b<BR>c<Br>", "<br>", "", 1, -1, false, "abc"},
        {"CaseSensitiveKeepsOtherCase", "a<br>b<BR>c", "<br>", "", 1, -1, true, "ab<BR>c"},
        {"RemovalDoesNotMatchAgain", "aabb", "ab", "", 1, -1, true, "ab"},
        {"OccurrencesDoNotOverlap", "aaa", "aa", "b", 1, -1, true, "ba"},
        {"ReplacementNotSearchedAgain", "xax", "x", "xx", 1, -1, true, "xxaxx"},
        {"ReplacementWithChineseCharacter", "a<b>b", "<b>", "\xD6\xD0", 1, -1, true, "a\xD6\xD0\x62"},
        {"CountOne", "ababab", "ab", "X", 1, 1, true, "Xabab"},
        {"CountTwo", "ababab", "ab", "X", 1, 2, true, "XXab"},
        {"CountAboveMatches", "ababab", "ab", "X", 1, 10, true, "XXX"},
        {"CountZeroCopies", "ababab", "ab", "X", 1, 0, true, "ababab"},
        {"NegativeCountMeansNoLimit", "ababab", "ab", "X", 1, -5, true, "XXX"},
        {"SmallestCountMeansNoLimit", "ababab", "ab", "X", 1, kMin, true, "XXX"},
        {"StartKeepsBytesBefore", "ababab", "ab", "X", 3, -1, true, "abXX"},
        {"StartInsideOccurrence", "ababab", "ab", "X", 2, -1, true, "abXX"},
        {"StartZeroMeansOne", "ababab", "ab", "X", 0, -1, true, "XXX"},
        {"SmallestStartMeansOne", "ababab", "ab", "X", kMin, -1, true, "XXX"},
        {"StartOnLastByte", "abab", "b", "X", 4, -1, true, "abaX"},
        {"StartBeyondEndCopies", "abab", "b", "X", 5, -1, true, "abab"},
        {"LargestStartCopies", "abab", "b", "X", kMax, -1, true, "abab"},
        {"EmptySubCopies", "abab", "", "X", 1, -1, true, "abab"},
        {"EmptyTextStaysEmpty", "", "a", "X", 1, -1, true, ""},
        {"SubLongerThanTextCopies", "ab", "abc", "X", 1, -1, true, "ab"},
        {"ShortTailCopied", "abcab", "abc", "", 1, -1, true, "ab"},
        // Characters: a byte of 0x80 or above takes the byte after it along.
        {"SecondByteNotReplaced", "\xB0@A@", "@", "", 1, -1, true, "\xB0@A"},
        {"TrailingLeadByteCopied", "ab\xB0", "b", "", 1, -1, true, "a\xB0"},
        {"LoneTrailingLeadByteCopied", "a\xB0", "z", "", 1, -1, true, "a\xB0"},
        {"TrailingLeadByteCanMatch", "a\xB0", "\xB0", "", 1, -1, true, "a"},
        {"ScanResumesBehindMatchedBytes", "\xB0\x61\xB0", "\xB0", "", 1, -1, true, "a"},
        {"StraddlingSubNotReplaced", "\xD6\xD0\xCE\xC4", "\xD0\xCE", "", 1, -1, false, "\xD6\xD0\xCE\xC4"},
        {"IgnoreCaseFoldsSecondByte", "\xD6\x41\x61", "\xD6\x61", "", 1, -1, false, "a"},
        {"CaseSensitiveKeepsSecondByte", "\xD6\x41\x61", "\xD6\x61", "", 1, -1, true, "\xD6\x41\x61"},
        {"HighBytesNotFolded", "\xC1\x61", "\xE1\x61", "", 1, -1, false, "\xC1\x61"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Text text = Text(row.text);
        const Text result = replaceSubtext(text, Text(row.sub), Text(row.replacement), row.start, row.count,
                                           row.caseSensitive);
        EXPECT_EQ(toHex(result.view()), toHex(row.expected));
        EXPECT_EQ(text.view(), row.text); // the argument is left unchanged
    }
}

TEST(ReplaceSubtext, DefaultsRemoveEveryOccurrence)
{
    EXPECT_EQ(replaceSubtext(Text("a-b-c"), Text("-")).view(), "abc");
}

TEST(ConcatText, Table)
{
    struct Row {
        const char* name;
        Text result;
        const char* expected;
    };
    const Text ab = Text("ab");
    const Text empty;
    const Row rows[] = {
        {"TwoEmpty", concatText(empty, empty), ""},
        {"EmptySecond", concatText(ab, empty), "ab"},
        {"EmptyFirst", concatText(empty, ab), "ab"},
        {"InOrder", concatText(Text("ab"), Text("cd"), Text("ef")), "abcdef"},
        {"SamePartTwice", concatText(ab, ab), "abab"},
        {"EmptyPartsBetween", concatText(empty, ab, empty, Text("\xA3\xBA"), empty), "ab\xA3\xBA"},
        {"LeadByteJoinsNextPart", concatText(Text("\xD6"), Text("\xD0")), "\xD6\xD0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toHex(row.result.view()), toHex(row.expected));
    }
    EXPECT_EQ(ab.view(), "ab");
}

} // namespace
} // namespace morvale
