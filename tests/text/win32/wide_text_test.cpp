// Code page 936 bytes as the UTF-16 that the window hands to the ...W functions.

#include "text/win32/wide_text.h"

#include <gtest/gtest.h>

namespace morvale {
namespace {

TEST(Cp936ToWide, GivesTheUnicodeOfEveryCharacterAndMarksBrokenBytes)
{
    struct Row {
        const char* name;
        std::string_view cp936;
        std::wstring_view expected;
    };
    const Row rows[] = {
        {"ascii", "Morvale", L"Morvale"},
        {"chinese_and_full_width_colon", "\xd0\xc5\xcf\xa2\xa3\xba", L"信息："},
        {"euro_sign_is_one_byte", "\x80", L"\u20AC"},
        {"empty", "", L""},
        // A cut may leave half a character; each such byte shows as U+FFFD and
        // the characters around it stay.
        {"half_a_character_at_the_end", "IP\xb5", L"IP\uFFFD"},
        {"bad_lead_byte_keeps_the_next_character",
         "\xff"
         "A\xd0\xc5",
         L"\uFFFDA信"},
        {"user_defined_area", "\xaa\xa1", L"\uE000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cp936ToWide(row.cp936), row.expected);
    }
}

} // namespace
} // namespace morvale
