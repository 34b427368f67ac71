#pragma once
// How a URL is made canonical and split, where libcurl's fetch and WinINet's
// agree: one table that each means' parseUrl test reads. Each test adds the rows
// on which its library has a word of its own.

#include "support/table_rows.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace morvale::testing {

/// A URL that splits, and its parts.
struct UrlSplitCase {
    const char* name;
    std::string url;
    std::string scheme; ///< the scheme's name in lower case
    std::string host;
    std::uint16_t port;
    std::string userName;
    std::string password;
    std::string path;
    std::string target;
    // Failure messages name the row instead of dumping its bytes.
    friend void PrintTo(const UrlSplitCase& row, std::ostream* out) { *out << row.name; }
};

/// A URL that does not split.
struct UrlRefusedCase {
    const char* name;
    std::string url;
    friend void PrintTo(const UrlRefusedCase& row, std::ostream* out) { *out << row.name; }
};

/// The longest host, path, user name and password a URL may carry.
inline const std::string kLongestHost(256, 'a');
inline const std::string kLongestPath = "/" + std::string(2047, 'p');
inline const std::string kLongestUser(128, 'u');
inline const std::string kLongestPassword(128, 'w');

/// URLs that both fetches split into the same parts.
inline std::vector<UrlSplitCase> sharedUrlSplitCases()
{
    return {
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
        {"EscapesNotDecoded", "http://h/a%2e%2e/b%20c", "http", "h", 80, "", "", "/a%2e%2e/b%20c",
         "/a%2e%2e/b%20c"},
        {"Cp936BytesKept", "http://h/\xb2\xe2?q=\xca\xd4", "http", "h", 80, "", "", "/\xb2\xe2?q=\xca\xd4",
         "/\xb2\xe2?q=\xca\xd4"},
        {"UserAndPassword", "http://user:secret@h/", "http", "h", 80, "user", "secret", "/", "/"},
        {"OtherSchemeStillSplits", "ftp://h/file", "ftp", "h", 21, "", "", "/file", "/file"},
        {"LongestHost", "http://" + kLongestHost + "/", "http", kLongestHost, 80, "", "", "/", "/"},
        {"LongestPath", "http://h" + kLongestPath, "http", "h", 80, "", "", kLongestPath, kLongestPath},
    };
}

/// URLs that neither fetch splits.
inline std::vector<UrlRefusedCase> sharedUrlRefusedCases()
{
    return {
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
        {"PortTooLarge", "http://h:65536/"},
        {"HostOverLimit", "http://" + std::string(257, 'a') + "/"},
        {"PathOverLimit", "http://h/" + std::string(2048, 'p')},
        {"FragmentCountsInPath", "http://h/" + std::string(2040, 'p') + "#" + std::string(8, 'f')},
        {"UserNameOverLimit", "http://" + std::string(129, 'u') + "@h/"},
        {"PasswordOverLimit", "http://u:" + std::string(129, 'p') + "@h/"},
    };
}

/// `shared` followed by `own`.
template <typename Case> std::vector<Case> withOwnCases(std::vector<Case> shared, std::vector<Case> own)
{
    shared.insert(shared.end(), own.begin(), own.end());
    return shared;
}

} // namespace morvale::testing
