// How WinINet makes a URL canonical and splits it, as the fetch uses it: the
// parts, their limits, and what is refused before anything is sent.

#include "net/wininet/parsed_url.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace morvale {
namespace {

struct SplitCase {
    const char* name;
    std::string url;
    INTERNET_SCHEME scheme;
    std::string host;
    INTERNET_PORT port;
    std::string userName;
    std::string password;
    std::string path;
    std::string target;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const SplitCase& row, std::ostream* out)
{
    *out << row.name;
}

class ParseUrlSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ParseUrlSplitTest, SplitsIntoParts)
{
    const SplitCase& row = GetParam();
    const auto parsed = parseUrl(Text(row.url));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->scheme, row.scheme);
    EXPECT_EQ(parsed->host, row.host);
    EXPECT_EQ(parsed->port, row.port);
    EXPECT_EQ(parsed->userName, row.userName);
    EXPECT_EQ(parsed->password, row.password);
    EXPECT_EQ(parsed->path, row.path);
    EXPECT_EQ(parsed->target, row.target);
}

const std::string kLongestHost(256, 'a');
const std::string kLongestPath = "/" + std::string(2047, 'p');
const std::string kLongestUser(128, 'u');
const std::string kLongestPassword(128, 'w');

constexpr INTERNET_SCHEME kHttp = INTERNET_SCHEME_HTTP;

// WinINet resolves dot segments inside the query as well (and HttpOpenRequestA
// does so again on the target), so no row fixes what becomes of them; the pages
// the program asks for have none.
const SplitCase kSplitCases[] = {
    {"PlainHttp", "http://example.com/ip2city.asp", kHttp, "example.com", 80, "", "", "/ip2city.asp",
     "/ip2city.asp"},
    {"HttpsDefaultPort", "https://example.com/", INTERNET_SCHEME_HTTPS, "example.com", 443, "", "", "/", "/"},
    {"ExplicitPort", "http://127.0.0.1:8080/x", kHttp, "127.0.0.1", 8080, "", "", "/x", "/x"},
    {"SchemeInCapitals", "HTTP://example.com/", kHttp, "example.com", 80, "", "", "/", "/"},
    {"NoPathGetsRoot", "http://example.com", kHttp, "example.com", 80, "", "", "/", "/"},
    {"QueryKeptRaw", "http://h/templates/ipv6man/?id='ipv6'/></iframe>", kHttp, "h", 80, "", "",
     "/templates/ipv6man/?id='ipv6'/></iframe>", "/templates/ipv6man/?id='ipv6'/></iframe>"},
    {"FragmentInPathNotTarget", "http://h/a?b=1#frag", kHttp, "h", 80, "", "", "/a?b=1#frag", "/a?b=1"},
    {"DotSegmentsResolved", "http://h/a/b/../c/./d", kHttp, "h", 80, "", "", "/a/c/d", "/a/c/d"},
    {"DotSegmentsAboveRoot", "http://h/../../x", kHttp, "h", 80, "", "", "/x", "/x"},
    {"EscapesNotDecoded", "http://h/a%2e%2e/b%20c", kHttp, "h", 80, "", "", "/a%2e%2e/b%20c",
     "/a%2e%2e/b%20c"},
    {"Cp936BytesKept", "http://h/\xb2\xe2?q=\xca\xd4", kHttp, "h", 80, "", "", "/\xb2\xe2?q=\xca\xd4",
     "/\xb2\xe2?q=\xca\xd4"},
    {"UserAndPassword", "http://user:secret@h/", kHttp, "h", 80, "user", "secret", "/", "/"},
    {"OtherSchemeStillSplits", "ftp://h/file", INTERNET_SCHEME_FTP, "h", 21, "", "", "/file", "/file"},
    {"LongestHost", "http://" + kLongestHost + "/", kHttp, kLongestHost, 80, "", "", "/", "/"},
    {"LongestPath", "http://h" + kLongestPath, kHttp, "h", 80, "", "", kLongestPath, kLongestPath},
    // Longer than the first canonical buffer of 2084 bytes: the second call, with
    // the size the first one asked for, makes it.
    {"LongerThanTheFirstBuffer",
     "http://" + kLongestUser + ":" + kLongestPassword + "@" + kLongestHost + kLongestPath, kHttp,
     kLongestHost, 80, kLongestUser, kLongestPassword, kLongestPath, kLongestPath},
};

INSTANTIATE_TEST_SUITE_P(Rows, ParseUrlSplitTest, ::testing::ValuesIn(kSplitCases), testing::RowName());

struct RefusedCase {
    const char* name;
    std::string url;
};

void PrintTo(const RefusedCase& row, std::ostream* out)
{
    *out << row.name;
}

class ParseUrlRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ParseUrlRefusedTest, DoesNotSplit)
{
    EXPECT_FALSE(parseUrl(Text(GetParam().url)).has_value());
}

const RefusedCase kRefusedCases[] = {
    {"Empty", ""},
    {"NoScheme", "example.com/ip2city.asp"},
    {"NoSchemeWithPort", "127.0.0.1:80/x"},
    {"SchemeRelative", "//example.com/x"},
    {"NoHost", "http:///x"},
    {"OneSlash", "http:/h/x"},
    {"SchemeOnly", "http://"},
    {"SpaceInPath", "http://h/a b"},
    {"ControlByte", "http://h/a\tb"},
    {"LineBreakInQuery", "http://h/a?b=1\r\nX-Injected: yes"},
    {"DeleteByte", "http://h/a\x7f"},
    // WinINet reads an out-of-range port as 0, which would mean the default port.
    {"PortTooLarge", "http://h:65536/"},
    {"PortZero", "http://h:0/"},
    {"HostOverLimit", "http://" + std::string(257, 'a') + "/"},
    {"PathOverLimit", "http://h/" + std::string(2048, 'p')},
    {"FragmentCountsInPath", "http://h/" + std::string(2040, 'p') + "#" + std::string(8, 'f')},
    {"UserNameOverLimit", "http://" + std::string(129, 'u') + "@h/"},
    {"PasswordOverLimit", "http://u:" + std::string(129, 'p') + "@h/"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ParseUrlRefusedTest, ::testing::ValuesIn(kRefusedCases), testing::RowName());

} // namespace
} // namespace morvale
