#include "net/curl/parsed_url.h"
#include "net/url_split_cases.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvale {
namespace {

using testing::UrlRefusedCase;
using testing::UrlSplitCase;

class ParseUrlSplitTest : public ::testing::TestWithParam<UrlSplitCase> {};

TEST_P(ParseUrlSplitTest, SplitsIntoParts)
{
    const UrlSplitCase& row = GetParam();
    const auto parsed = parseUrl(Text(row.url));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->scheme, row.scheme);
    EXPECT_EQ(parsed->host, row.host);
    EXPECT_EQ(parsed->port, row.port);
    EXPECT_EQ(parsed->userName, row.userName);
    EXPECT_EQ(parsed->password, row.password);
    EXPECT_EQ(parsed->path, row.path);
    EXPECT_EQ(parsed->target, row.target);
    ASSERT_NE(parsed->request, nullptr);
}

// libcurl leaves dot segments inside the query alone.
std::vector<UrlSplitCase> splitCases()
{
    return testing::withOwnCases(
        testing::sharedUrlSplitCases(),
        {{"DotsInQueryKept", "http://h/p?x=/../y", "http", "h", 80, "", "", "/p?x=/../y", "/p?x=/../y"}});
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseUrlSplitTest, ::testing::ValuesIn(splitCases()), testing::RowName());

class ParseUrlRefusedTest : public ::testing::TestWithParam<UrlRefusedCase> {};

TEST_P(ParseUrlRefusedTest, DoesNotSplit)
{
    EXPECT_FALSE(parseUrl(Text(GetParam().url)).has_value());
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseUrlRefusedTest, ::testing::ValuesIn(testing::sharedUrlRefusedCases()),
                         testing::RowName());

TEST(ParseUrlTest, RequestUrlHasNoFragment)
{
    const auto parsed = parseUrl(Text("http://h/a?b#secret"));
    ASSERT_TRUE(parsed.has_value());
    const CurlLibrary& curl = *curlLibrary();
    char* url = nullptr;
    ASSERT_EQ(curl.urlGet(parsed->request.get(), CURLUPART_URL, &url, 0), CURLUE_OK);
    EXPECT_STREQ(url, "http://h/a?b");
    curl.free(url);
}

} // namespace
} // namespace morvale
