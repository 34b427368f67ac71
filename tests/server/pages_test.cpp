// The pages must be read exactly by the client's own cut functions.

#include "pages.h"

#include "lookup/recipes.h"
#include "support/table_rows.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvale::lookupd {
namespace {

struct PageCase {
    const char* name;
    const char* address;
    const char* place; // UTF-8

    friend void PrintTo(const PageCase& row, std::ostream* out) { *out << row.name; }
};

class PagesReadByTheClient : public ::testing::TestWithParam<PageCase> {};

TEST_P(PagesReadByTheClient, CutsExactlyTheAddressAndPlace)
{
    const auto& c = GetParam();
    const Text address(c.address);
    const Text place = utf8ToCp936(c.place);
    const auto page = [&](Page which) { return Text(renderPage(which, address, place)); };

    EXPECT_EQ(cutExternalAddressPrimary(page(Page::ExternalAddressPrimary)), address);
    EXPECT_EQ(cutExternalAddressBackup(page(Page::ExternalAddressBackup)), address);
    EXPECT_EQ(cp936ToUtf8(cutLocationPrimary(page(Page::LocationPrimary))), c.place);
    EXPECT_EQ(cp936ToUtf8(cutLocationBackup(page(Page::LocationBackup))), c.place);
}

INSTANTIATE_TEST_SUITE_P(Table, PagesReadByTheClient,
                         ::testing::Values(PageCase{"ShortestAddress", "1.2.3.4", "中国广东省深圳市 电信"},
                                           PageCase{"Loopback", "127.0.0.1", "本机地址"},
                                           PageCase{"FourteenBytes", "100.100.100.10", "未知"},
                                           PageCase{"LocalNetwork", "192.168.100.1", "局域网"},
                                           PageCase{"ShortIpv6", "2001:db8::1", "局域网"},
                                           PageCase{"AsciiPlace", "8.8.8.8", "United States Google"},
                                           PageCase{"LongPlace", "203.0.113.9",
                                                    "俄罗斯联邦莫斯科州莫斯科 俄罗斯电信公司"},
                                           PageCase{"PlaceWithCurlyMarker", "203.0.113.9", "{ip}{place}"}),
                         testing::RowName());

TEST(Pages, LocationPagesCarryTheLongestIpv4Address)
{
    // The address recipes see 15 bytes after their marker, so a 15-byte address
    // cannot be closed inside them; the location pages must still place it.
    const Text address("255.255.255.254");
    const Text place = utf8ToCp936("美国 谷歌");
    EXPECT_EQ(cutLocationPrimary(Text(renderPage(Page::LocationPrimary, address, place))), place);
    EXPECT_EQ(cutLocationBackup(Text(renderPage(Page::LocationBackup, address, place))), place);
}

TEST(Pages, AreCodePage936AndHoldNoNul)
{
    const Text place = utf8ToCp936("中国广东省深圳市 电信");
    for (const Page page : {Page::ExternalAddressPrimary, Page::ExternalAddressBackup, Page::LocationPrimary,
                            Page::LocationBackup}) {
        const std::string body = renderPage(page, Text("1.2.3.4"), place);
        EXPECT_EQ(body.find('\0'), std::string::npos);
        EXPECT_EQ(utf8ToCp936(cp936ToUtf8(body)).view(), body) << "not clean code page 936";
        EXPECT_NE(body.find(place.view()), std::string::npos);
    }
}

struct PathCase {
    const char* name;
    const char* path;
    std::optional<Page> page;

    friend void PrintTo(const PathCase& row, std::ostream* out) { *out << row.name; }
};

class PageForPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PageForPath, MapsPaths)
{
    EXPECT_EQ(pageForPath(GetParam().path), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageForPath,
    ::testing::Values(PathCase{"Root", "/", Page::LocationPrimary},
                      PathCase{"Ip2city", "/ip2city.asp", Page::ExternalAddressPrimary},
                      PathCase{"Ipv6man", "/templates/ipv6man/", Page::ExternalAddressBackup},
                      PathCase{"Ipv6manNoSlash", "/templates/ipv6man", Page::ExternalAddressBackup},
                      PathCase{"IpIndex", "/ip/index.asp", Page::LocationBackup},
                      PathCase{"Unknown", "/index.html", std::nullopt}, PathCase{"Empty", "", std::nullopt},
                      PathCase{"Traversal", "/../ip2city.asp", std::nullopt},
                      PathCase{"PrefixOnly", "/ip/", std::nullopt}),
    testing::RowName());

} // namespace
} // namespace morvale::lookupd
