// How WinINet makes a URL canonical and splits it, as the fetch uses it: the
// parts, their limits, and what is refused before anything is sent.

#include "net/url_split_cases.h"
#include "net/wininet/parsed_url.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::UrlRefusedCase;
using testing::UrlSplitCase;

/// WinINet's kind of scheme for a scheme's name in the shared table.
INTERNET_SCHEME schemeNamed(const std::string& name)
{
    if (name == "http")
        return INTERNET_SCHEME_HTTP;
    if (name == "https")
        return INTERNET_SCHEME_HTTPS;
    if (name == "ftp")
        return INTERNET_SCHEME_FTP;
    return INTERNET_SCHEME_UNKNOWN;
}

class ParseUrlSplitTest : public ::testing::TestWithParam<UrlSplitCase> {};

TEST_P(ParseUrlSplitTest, SplitsIntoParts)
{
    const UrlSplitCase& row = GetParam();
    const auto parsed = parseUrl(Text(row.url));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->scheme, schemeNamed(row.scheme));
    EXPECT_EQ(parsed->host, row.host);
    EXPECT_EQ(parsed->port, row.port);
    EXPECT_EQ(parsed->userName, row.userName);
    EXPECT_EQ(parsed->password, row.password);
    EXPECT_EQ(parsed->path, row.path);
    EXPECT_EQ(parsed->target, row.target);
    // Redirects are resolved against the canonical URL, which ends in the path.
    const std::string canonical = parsed->canonical;
    EXPECT_EQ(canonical.substr(canonical.size() - row.path.size()), row.path) << canonical;
}

TEST(ParseUrlCanonicalTest, KeepsTheWholeCanonicalUrl)
{
    const auto parsed = parseUrl(Text("http://h:8600/a/b/../c?q=1#f"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->canonical, "http://h:8600/a/c?q=1#f");
}

// WinINet resolves dot segments inside the query as well (and HttpOpenRequestA
// does so again on the target), so no row fixes what becomes of them; the pages
// the program asks for have none.
std::vector<UrlSplitCase> splitCases()
{
    using testing::kLongestHost;
    using testing::kLongestPassword;
    using testing::kLongestPath;
    using testing::kLongestUser;
    return testing::withOwnCases(
        testing::sharedUrlSplitCases(),
        {
            // Longer than the first canonical buffer of 2084 bytes: the second call, with
            // the size the first one asked for, makes it.
            {"LongerThanTheFirstBuffer",
             "http://" + kLongestUser + ":" + kLongestPassword + "@" + kLongestHost + kLongestPath, "http",
             kLongestHost, 80, kLongestUser, kLongestPassword, kLongestPath, kLongestPath},
        });
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseUrlSplitTest, ::testing::ValuesIn(splitCases()), testing::RowName());

class ParseUrlRefusedTest : public ::testing::TestWithParam<UrlRefusedCase> {};

TEST_P(ParseUrlRefusedTest, DoesNotSplit)
{
    EXPECT_FALSE(parseUrl(Text(GetParam().url)).has_value());
}

std::vector<UrlRefusedCase> refusedCases()
{
    return testing::withOwnCases(testing::sharedUrlRefusedCases(),
                                 {
                                     // WinINet reads an out-of-range port as 0, which would mean the
                                     // default port.
                                     {"PortZero", "http://h:0/"},
                                 });
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseUrlRefusedTest, ::testing::ValuesIn(refusedCases()), testing::RowName());

} // namespace
} // namespace morvale
