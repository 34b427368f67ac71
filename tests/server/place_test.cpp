#include "place.h"
#include "region_database_image.h"

#include "support/table_rows.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvale::lookupd {
namespace {

struct FormatCase {
    const char* name;
    const char* record;
    const char* place;

    friend void PrintTo(const FormatCase& row, std::ostream* out) { *out << row.name; }
};

class FormatRegion : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatRegion, JoinsTheFields)
{
    EXPECT_EQ(formatRegion(GetParam().record), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatRegion,
    ::testing::Values(FormatCase{"AllFields", "中国|0|广东省|深圳市|电信", "中国广东省深圳市 电信"},
                      FormatCase{"AreaIsLeftOut", "中国|华南|广东省|深圳市|电信", "中国广东省深圳市 电信"},
                      FormatCase{"CountryOnly", "澳大利亚|0|0|0|0", "澳大利亚"},
                      FormatCase{"CountryAndIsp", "美国|0|0|0|谷歌", "美国 谷歌"},
                      FormatCase{"CityRepeatsProvince", "美国|0|纽约|纽约|0", "美国纽约"},
                      FormatCase{"MunicipalityNamedTwice", "中国|0|北京|北京市|联通", "中国北京市 联通"},
                      FormatCase{"ProvinceRepeatsCountry", "亚太地区|0|亚太地区|0|0", "亚太地区"},
                      FormatCase{"IspRepeatsPlace", "0|0|0|内网IP|内网IP", "内网IP"},
                      FormatCase{"IspOnly", "0|0|0|0|电信", "电信"},
                      FormatCase{"NothingSet", "0|0|0|0|0", ""}, FormatCase{"EmptyFields", "||||", ""},
                      FormatCase{"TooFewFields", "中国|0|广东省", ""}, FormatCase{"Empty", "", ""}),
    testing::RowName());

struct PlaceCase {
    const char* name;
    const char* address;
    const char* place; // UTF-8

    friend void PrintTo(const PlaceCase& row, std::ostream* out) { *out << row.name; }
};

RegionDatabase placeDatabase()
{
    auto ranges = testing::sampleRanges();
    // A hostile record: quotes, brackets and tags must not reach a page.
    ranges[0].record = "澳<b>大'利\"亚]|0|0|0|[x]&\x01y";
    auto database = RegionDatabase::fromImage(testing::makeRegionDatabaseImage(ranges));
    EXPECT_TRUE(database) << database.reason();
    return std::move(*database);
}

class PlaceOf : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceOf, NamesThePlace)
{
    static const RegionDatabase database = placeDatabase();
    const auto& c = GetParam();
    EXPECT_EQ(cp936ToUtf8(placeOf(*parseIpAddress(c.address), &database)), c.place);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaceOf,
    ::testing::Values(
        PlaceCase{"Loopback", "127.0.0.1", "本机地址"}, PlaceCase{"LoopbackRange", "127.255.0.9", "本机地址"},
        PlaceCase{"Ipv6Loopback", "::1", "本机地址"}, PlaceCase{"Private10", "10.1.2.3", "局域网"},
        PlaceCase{"Private172", "172.31.0.1", "局域网"},
        PlaceCase{"JustAbove172PrivateGoesToDatabase", "172.32.0.1", "美国 谷歌"},
        PlaceCase{"Private192", "192.168.0.1", "局域网"},
        PlaceCase{"CarrierGradeNat", "100.64.0.1", "局域网"},
        PlaceCase{"CarrierGradeNatTop", "100.127.255.255", "局域网"},
        PlaceCase{"AboveCarrierGradeNatGoesToDatabase", "100.128.0.0", "美国 谷歌"},
        PlaceCase{"LinkLocal", "169.254.10.10", "局域网"}, PlaceCase{"Ipv6UniqueLocal", "fd12::1", "局域网"},
        PlaceCase{"Ipv6LinkLocal", "fe80::1", "局域网"},
        PlaceCase{"FoundInDatabase", "1.2.3.4", "中国广东省深圳市 电信"},
        PlaceCase{"CountryAndIsp", "8.8.8.8", "美国 谷歌"}, PlaceCase{"NotInDatabase", "5.6.7.8", "未知"},
        PlaceCase{"PublicIpv6NotInDatabase", "2001:db8::1", "未知"},
        PlaceCase{"PageDelimitersRemoved", "0.0.0.1", "澳b大利亚 xy"}),
    testing::RowName());

TEST(PlaceOf, WithoutDatabasePublicAddressesAreUnknown)
{
    EXPECT_EQ(cp936ToUtf8(placeOf(*parseIpAddress("1.2.3.4"), nullptr)), "未知");
    EXPECT_EQ(cp936ToUtf8(placeOf(*parseIpAddress("127.0.0.1"), nullptr)), "本机地址");
    EXPECT_EQ(cp936ToUtf8(placeOf(*parseIpAddress("192.168.1.1"), nullptr)), "局域网");
}

TEST(PlaceOf, AScriptInTheDatabaseCannotLeaveItsQuotes)
{
    // Code page 936 writes the euro sign as the one byte 0x80; taking it for the
    // first byte of a pair let the quote or bracket after it through, and a
    // backslash closed the backup page's '...'.
    const std::string record = "\u20ac'+alert(1)//x\u20ac<img src=x onerror=alert(2)\u20ac>|0|0|0|isp\\";
    const auto database = RegionDatabase::fromImage(
        testing::makeRegionDatabaseImage({{testing::ipv4(1, 1, 1, 1), testing::ipv4(1, 1, 1, 1), record}}));
    ASSERT_TRUE(database) << database.reason();
    EXPECT_EQ(cp936ToUtf8(placeOf(*parseIpAddress("1.1.1.1"), &*database)),
              "\u20ac+alert(1)//x\u20acimg src=x onerror=alert(2)\u20ac isp");
}

struct BytesCase {
    const char* name;
    std::string in;
    std::string out;

    friend void PrintTo(const BytesCase& row, std::ostream* out) { *out << row.name; }
};

class WithoutPageDelimiters : public ::testing::TestWithParam<BytesCase> {};

TEST_P(WithoutPageDelimiters, KeepsWholeCharactersOnly)
{
    EXPECT_EQ(withoutPageDelimiters(Text(GetParam().in)).view(), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WithoutPageDelimiters,
    ::testing::Values(BytesCase{"EuroThenQuote", "\x80'", "\x80"},
                      BytesCase{"EuroThenAngle", "\x80<b",
                                "\x80"
                                "b"},
                      BytesCase{"Backslash", "a\\b", "ab"},
                      BytesCase{"LowestLeadLowestTrail", "\x81\x40", "\x81\x40"},
                      BytesCase{"HighestLeadHighestTrail", "\xfe\xfe", "\xfe\xfe"},
                      BytesCase{"TrailBelowRangeIsNoPair", "\x81\x3c", ""},
                      BytesCase{"TrailDelIsNoPair", "\x81\x7f", ""},
                      BytesCase{"TrailFfIsNoPair", "\x81\xff", ""},
                      BytesCase{"LeadFfIsNoLead", "\xff\x41", "A"}, BytesCase{"LeadAtTheEnd", "ab\xb1", "ab"},
                      BytesCase{"BracketAsTrailKept", "\x81\x5b\x81\x5c", "\x81\x5b\x81\x5c"}),
    testing::RowName());

TEST(PlaceOf, SecondBytesOfCharactersAreKept)
{
    // The second bytes of "乕" and "乚" are "[" (0x5B) and "]" (0x5D); they must
    // survive, or the place would be corrupted.
    const Text withBracketSecondBytes = utf8ToCp936("乕乚");
    ASSERT_EQ(withBracketSecondBytes.length(), 4);
    const std::string record = cp936ToUtf8(withBracketSecondBytes) + "|0|0|0|0";
    const auto database = RegionDatabase::fromImage(
        testing::makeRegionDatabaseImage({{testing::ipv4(1, 1, 1, 1), testing::ipv4(1, 1, 1, 1), record}}));
    ASSERT_TRUE(database) << database.reason();
    EXPECT_EQ(placeOf(*parseIpAddress("1.1.1.1"), &*database), withBracketSecondBytes);
}

} // namespace
} // namespace morvale::lookupd
