#include "net/wininet/parsed_url.h"
#include "net/wininet/wininet_library.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

namespace morvale {
namespace {

// Sent unescaped, a space or a control byte would end the request target early or
// start a header line of the URL's own making.
bool holdsBreakingByte(std::string_view url)
{
    return std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

} // namespace

std::optional<std::string> canonicalizeUrl(const Text& url)
{
    char buffer[kCanonicalUrlBufferBytes];
    DWORD length = sizeof buffer;
    if (winInet().canonicalizeUrl(url.c_str(), buffer, &length, ICU_NO_ENCODE))
        return std::string(buffer, length);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || length <= sizeof buffer)
        return std::nullopt;
    // The call reported the size it needs, its terminating zero included.
    const std::unique_ptr<char[]> larger(new (std::nothrow) char[length]);
    if (!larger)
        return std::nullopt;
    DWORD largerLength = length;
    if (!winInet().canonicalizeUrl(url.c_str(), larger.get(), &largerLength, ICU_NO_ENCODE) ||
        largerLength >= length)
        return std::nullopt;
    return std::string(larger.get(), largerLength);
}

std::optional<ParsedUrl> crackUrl(const std::string& canonical)
{
    if (holdsBreakingByte(canonical))
        return std::nullopt;
    // Each buffer holds its part's longest text and the terminating zero. Neither
    // the scheme text nor the extra information is asked for, so the query and the
    // fragment stay in the path.
    char host[kMaxHostBytes + 1];
    char userName[kMaxUserNameBytes + 1];
    char password[kMaxPasswordBytes + 1];
    char path[kMaxPathBytes + 1];
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUserName = userName;
    parts.dwUserNameLength = sizeof userName;
    parts.lpszPassword = password;
    parts.dwPasswordLength = sizeof password;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    if (!winInet().crackUrl(canonical.c_str(), 0, 0, &parts))
        return std::nullopt;

    // A URL without a host ("http:///x") or with a port out of range, which
    // WinINet reads as port 0 and would connect to the default port instead, is
    // not one a fetch can serve.
    if (parts.dwHostNameLength == 0 || parts.nPort == 0)
        return std::nullopt;

    ParsedUrl parsed;
    parsed.scheme = parts.nScheme;
    parsed.host.assign(host, parts.dwHostNameLength);
    parsed.port = parts.nPort;
    parsed.userName.assign(userName, parts.dwUserNameLength);
    parsed.password.assign(password, parts.dwPasswordLength);
    parsed.path.assign(path, parts.dwUrlPathLength);
    // The fragment belongs to the reader of the page; it never goes on the wire.
    parsed.target = parsed.path.substr(0, parsed.path.find('#'));
    parsed.canonical = canonical;
    return parsed;
}

std::optional<ParsedUrl> parseUrl(const Text& url)
{
    // The canonical form drops tabs and the like, which would fetch a page the
    // caller did not name; such a URL is refused as it stands.
    if (holdsBreakingByte(url.view()))
        return std::nullopt;
    const std::optional<std::string> canonical = canonicalizeUrl(url);
    if (!canonical)
        return std::nullopt;
    return crackUrl(*canonical);
}

} // namespace morvale
