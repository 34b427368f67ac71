#include "net/curl/parsed_url.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace morvale {
namespace {

struct SplitCase {
    const char* name;
    std::string url;
    const char* scheme;
    const char* host;
    std::uint16_t port;
    const char* userName;
    const char* password;
    const char* path;
    const char* target;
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
    ASSERT_NE(parsed->request, nullptr);
}

const SplitCase kSplitCases[] = {
    {"PlainHttp", "http://example.com/ip2city.asp", "http", "example.com", 80, "", "", "/ip2city.asp",
     "/ip2city.asp"},
    {"HttpsDefaultPort", "https://example.com/", "https", "example.com", 443, "", "", "/", "/"},
    {"ExplicitPort", "http://127.0.0.1:8080/x", "http", "127.0.0.1", 8080, "", "", "/x", "/x"},
    {"SchemeInCapitals", "HTTP://example.com/", "http", "example.com", 80, "", "", "/", "/"},
    {"NoPathGetsRoot", "http://example.com", "http", "example.com", 80, "", "", "/", "/"},
    {"QueryKeptRaw", "http://h/templates/ipv6man/?id='ipv6'/></iframe>", "http", "h", 80, "", "",
     "/templates/ipv6man/?id='ipv6'/></iframe>", "/templates/ipv6man/?id='ipv6'/></iframe>"},
    {"FragmentInPathNotTarget", "http://h/a?b=1#frag", "http", "h", 80, "", "", "/a?b=1#frag", "/a?b=1"},
    {"DotSegmentsResolved", "http://h/a/b/../c/./d", "http", "h", 80, "", "", "/a/c/d", "/a/c/d"},
    {"DotSegmentsAboveRoot", "http://h/../../x", "http", "h", 80, "", "", "/x", "/x"},
    {"DotsInQueryKept", "http://h/p?x=/../y", "http", "h", 80, "", "", "/p?x=/../y", "/p?x=/../y"},
    {"EscapesNotDecoded", "http://h/a%2e%2e/b%20c", "http", "h", 80, "", "", "/a%2e%2e/b%20c",
     "/a%2e%2e/b%20c"},
    {"Cp936BytesKept", "http://h/\xb2\xe2?q=\xca\xd4", "http", "h", 80, "", "", "/\xb2\xe2?q=\xca\xd4",
     "/\xb2\xe2?q=\xca\xd4"},
    {"UserAndPassword", "http://user:secret@h/", "http", "h", 80, "user", "secret", "/", "/"},
    {"OtherSchemeStillSplits", "ftp://h/file", "ftp", "h", 21, "", "", "/file", "/file"},
    {"LongestHost", "http://" + std::string(256, 'a') + "/", "http", nullptr, 80, "", "", "/", "/"},
    {"LongestPath", "http://h/" + std::string(2047, 'p'), "http", "h", 80, "", "", nullptr, nullptr},
};

// Rows whose expected text is too long to write out are filled in here.
std::vector<SplitCase> splitCases()
{
    static const std::string longHost(256, 'a');
    static const std::string longPath = "/" + std::string(2047, 'p');
    std::vector<SplitCase> rows(std::begin(kSplitCases), std::end(kSplitCases));
    for (SplitCase& row : rows) {
        if (row.host == nullptr)
            row.host = longHost.c_str();
        if (row.path == nullptr)
            row.path = row.target = longPath.c_str();
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseUrlSplitTest, ::testing::ValuesIn(splitCases()), testing::RowName());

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
    {"PortTooLarge", "http://h:65536/"},
    {"HostOverLimit", "http://" + std::string(257, 'a') + "/"},
    {"PathOverLimit", "http://h/" + std::string(2048, 'p')},
    {"FragmentCountsInPath", "http://h/" + std::string(2040, 'p') + "#" + std::string(8, 'f')},
    {"UserNameOverLimit", "http://" + std::string(129, 'u') + "@h/"},
    {"PasswordOverLimit", "http://u:" + std::string(129, 'p') + "@h/"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ParseUrlRefusedTest, ::testing::ValuesIn(kRefusedCases), testing::RowName());

TEST(ParseUrlTest, RequestUrlHasNoFragment)
{
    const auto parsed = parseUrl(Text("http://h/a?b#secret"));
    ASSERT_TRUE(parsed.has_value());
    char* url = nullptr;
    ASSERT_EQ(curl_url_get(parsed->request.get(), CURLUPART_URL, &url, 0), CURLUE_OK);
    EXPECT_STREQ(url, "http://h/a?b");
    curl_free(url);
}

} // namespace
} // namespace morvale
