#include "byte_literals.h"
#include "text/cp936.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvale {
namespace {

using testing::hexBytes;
using testing::toHex;

TEST(Cp936, LiteralsBecomeTheirCodePageBytes)
{
    struct Row {
        const char* name;
        const char* utf8;
        const char* expectedHex;
    };
    const Row rows[] = {
        {"FullWidthColon", "：", "A3 BA"},
        {"ExternalAddressPrefix", "你的外网IP地址是：",
         "C4 E3 B5 C4 CD E2 CD F8 49 50 B5 D8 D6 B7 CA C7 A3 BA"},
        {"FaultHeadingWithAsciiBang", "运行时出错!", "D4 CB D0 D0 CA B1 B3 F6 B4 ED 21"},
        {"FaultCaption", "错误", "B4 ED CE F3"},
        {"WindowTitleIsAscii", "Morvale", "4D 6F 72 76 61 6C 65"},
        {"EuroSignIsOneByte", "€", "80"},
        {"Empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toHex(utf8ToCp936(row.utf8).view()), row.expectedHex);
    }
}

TEST(Cp936, RoundTripKeepsText)
{
    const char* const samples[] = {"你的外网IP地址是：", "载入启动窗口失败", "分配 100 字节内存失败!",
                                   "a<br>b\r\n", "：，。、€"};
    for (const char* sample : samples) {
        SCOPED_TRACE(sample);
        EXPECT_EQ(cp936ToUtf8(utf8ToCp936(sample)), sample);
    }
}

TEST(Cp936, InvalidBytesShowAsReplacementCharacter)
{
    struct Row {
        const char* name;
        Text cp936;
        const char* expectedUtf8;
    };
    const Text hello = utf8ToCp936("你好");
    const Row rows[] = {
        {"CharacterCutInHalfByTextLeft", textLeft(hello, 3), "你\xEF\xBF\xBD"},
        {"LoneLeadByte", Text(hexBytes("B0")), "\xEF\xBF\xBD"},
        {"ByteThatStartsNothing", Text(hexBytes("61 FF 62")), "a\xEF\xBF\xBD\x62"},
        {"BadSecondByteKeepsIt", Text(hexBytes("81 7F 61")), "\xEF\xBF\xBD\x7F\x61"},
        {"Empty", Text(), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toHex(cp936ToUtf8(row.cp936)), toHex(row.expectedUtf8));
    }
}

TEST(Cp936, CharactersTheCodePageLacksBecomeOneQuestionMarkEach)
{
    struct Row {
        const char* name;
        const char* utf8;
        const char* expected;
    };
    const Row rows[] = {
        {"FourByteCharacter", "a\xF0\x9F\x98\x80\x62", "a?b"},
        {"TwoSuchCharacters", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "??"},
        {"TruncatedSequenceKeepsNextByte", "a\xE4\x62", "a?b"},
        {"StrayContinuationByte", "a\x80\x62", "a?b"},
        {"SequenceCutAtEnd", "a\xE4\xBD", "a?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(utf8ToCp936(row.utf8).view(), row.expected);
    }
}

const Text* externalPrefixAddress()
{
    return &MORVALE_TEXT("你的外网IP地址是：");
}

TEST(Cp936, MacroConvertsOnceAndKeepsTheText)
{
    const Text* first = externalPrefixAddress();
    const Text* second = externalPrefixAddress();
    EXPECT_EQ(first, second);
    EXPECT_EQ(textLength(*first), 18);
    EXPECT_EQ(*first, utf8ToCp936("你的外网IP地址是："));
    EXPECT_EQ(toHex(MORVALE_TEXT("：").view()), "A3 BA");
}

} // namespace
} // namespace morvale
