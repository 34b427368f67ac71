#include "net/curl/parsed_url.h"

#include <cstdlib>
#include <string_view>

namespace morvale {
namespace {

// One part of the URL as written (no decoding); absent parts come back empty.
std::optional<std::string> urlPart(const CurlLibrary& curl, CURLU* url, CURLUPart part, unsigned flags = 0)
{
    char* value = nullptr;
    const CURLUcode code = curl.urlGet(url, part, &value, flags);
    if (code != CURLUE_OK) {
        const bool absent = code == CURLUE_NO_USER || code == CURLUE_NO_PASSWORD || code == CURLUE_NO_QUERY ||
                            code == CURLUE_NO_FRAGMENT || code == CURLUE_NO_PORT;
        return absent ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    std::string text(value);
    curl.free(value);
    return text;
}

/// What follows the scheme's colon of an absolute URL, before its host.
constexpr std::string_view kAuthorityStart = "//";

// libcurl forgives "http:/host" and "http:///host"; an absolute URL here has its
// scheme, then "//" and a host, and nothing is read into a text that lacks them.
bool hasAuthority(std::string_view url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view rest = url.substr(colon + 1);
    return rest.starts_with(kAuthorityStart) && rest.size() > kAuthorityStart.size() &&
           rest[kAuthorityStart.size()] != '/';
}

} // namespace

std::optional<ParsedUrl> parseUrl(const Text& url)
{
    if (!hasAuthority(url.view()))
        return std::nullopt;
    const CurlLibrary* const curl = curlLibrary();
    if (curl == nullptr)
        return std::nullopt;
    CurlUrl handle(curl->url());
    if (!handle)
        return std::nullopt;
    // Without CURLU_GUESS_SCHEME or CURLU_DEFAULT_SCHEME a text without a scheme is
    // refused; without CURLU_URLENCODE nothing is escaped. Dot segments are resolved.
    if (curl->urlSet(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;

    const auto scheme = urlPart(*curl, handle.get(), CURLUPART_SCHEME);
    const auto host = urlPart(*curl, handle.get(), CURLUPART_HOST);
    const auto port = urlPart(*curl, handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const auto userName = urlPart(*curl, handle.get(), CURLUPART_USER);
    const auto password = urlPart(*curl, handle.get(), CURLUPART_PASSWORD);
    const auto path = urlPart(*curl, handle.get(), CURLUPART_PATH);
    const auto query = urlPart(*curl, handle.get(), CURLUPART_QUERY);
    const auto fragment = urlPart(*curl, handle.get(), CURLUPART_FRAGMENT);
    if (!scheme || !host || !port || !userName || !password || !path || !query || !fragment)
        return std::nullopt;

    ParsedUrl parsed;
    parsed.scheme = *scheme;
    parsed.host = *host;
    parsed.userName = *userName;
    parsed.password = *password;
    parsed.target = *path;
    if (!query->empty())
        parsed.target += "?" + *query;
    parsed.path = parsed.target;
    if (!fragment->empty())
        parsed.path += "#" + *fragment;
    // libcurl has checked the port already: digits only, at most 65535.
    parsed.port = static_cast<std::uint16_t>(std::strtoul(port->c_str(), nullptr, 10));

    if (parsed.host.size() > kMaxHostBytes || parsed.path.size() > kMaxPathBytes ||
        parsed.userName.size() > kMaxUserNameBytes || parsed.password.size() > kMaxPasswordBytes)
        return std::nullopt;

    // The fragment belongs to the reader of the page; it never goes on the wire.
    if (curl->urlSet(handle.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)
        return std::nullopt;
    parsed.request = std::move(handle);
    return parsed;
}

} // namespace morvale
