// A 64 MiB page is ordinary input: search and removal must handle it in one pass
// with the same character stepping as on short texts.

#include "text/text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvale {
namespace {

/// Repetitions of an 8-byte unit that make a 64 MiB text.
constexpr std::size_t kUnits = (64u << 20) / 8;

std::string repeated(std::string_view unit, std::size_t times)
{
    std::string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out.append(unit);
    return out;
}

class LargeText : public ::testing::Test {
protected:
    // Each unit is one Chinese character, two letters and a line-break tag.
    static void SetUpTestSuite() { s_page = new Text(repeated("\xD6\xD0\x61\x62<Br>", kUnits) + "END"); }
    static void TearDownTestSuite()
    {
        delete s_page;
        s_page = nullptr;
    }
    static const Text& page() { return *s_page; }

private:
    static inline Text* s_page = nullptr;
};

TEST_F(LargeText, FindsMarkerAtTheVeryEnd)
{
    EXPECT_EQ(findText(page(), Text("end"), 1, true), static_cast<Int>(kUnits * 8 + 1));
    EXPECT_EQ(findText(page(), Text("end"), 1, false), -1);
}

TEST_F(LargeText, NeverMatchesOnASecondByte)
{
    // D0 61 occurs in every unit, but only as a second byte followed by a letter.
    EXPECT_EQ(findText(page(), Text("\xD0\x61"), 1, true), -1);
    EXPECT_EQ(replaceSubtext(page(), Text("\xD0\x61"), Text(), 1, -1, false), page());
}

TEST_F(LargeText, RemovesEveryTagInOnePass)
{
    const Text cleaned = replaceSubtext(page(), Text("<bR>"), Text(), 1, -1, false);
    EXPECT_EQ(cleaned.length(), static_cast<Int>(kUnits * 4 + 3));
    EXPECT_TRUE(cleaned == Text(repeated("\xD6\xD0\x61\x62", kUnits) + "END"));
}

} // namespace
} // namespace morvale
