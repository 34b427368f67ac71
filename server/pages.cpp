#include "pages.h"

#include "text/cp936.h"

namespace morvale::lookupd {

namespace {

// Each template is written in UTF-8 and converted to code page 936 once; "{ip}" and
// "{place}" mark where the caller's address and place go.
//
// How the client reads them (byte arithmetic on code page 936):
//  - ip2city: every "您的IP地址是：[" is removed, then the 15 bytes after the first
//    "><center>" are cut at "]"; so the address follows "><center>您的IP地址是：[".
//    No "><center>" may come earlier.
//  - ipv6man: the 15 bytes after "var ipaddress = '" are cut at "'".
//  - index (/): after "您的IP是：</td><td>", the text between "您来自：</td><td>"
//    and the first "</td></tr>" less its last byte; so the address row must not end
//    in "</td></tr>" and the place is followed by exactly one padding byte.
//  - ip/index.asp: after "你的IP：<span class=" and 4 more bytes, the text from 4
//    bytes past the next "<span class=" up to "</span></p>"; so both class
//    attributes are exactly 4 bytes up to their '>' ("x">), and the address span is
//    not followed by "</p>".
constexpr const char* kExternalAddressPrimary =
    "<html><head><title>IP</title></head><body>\n"
    "<table align=\"center\"><tr><td><center>您的IP地址是：[{ip}] 来自：{place}</center></td></tr></table>\n"
    "</body></html>\n";

constexpr const char* kExternalAddressBackup =
    "<html><head><title>IPv6</title></head><body>\n"
    "<script type=\"text/javascript\">\n"
    "var ipaddress = '{ip}';\n"
    "var ipplace = '{place}';\n"
    "document.write(ipaddress);\n"
    "</script>\n"
    "</body></html>\n";

constexpr const char* kLocationPrimary =
    "<html><head><title>IP</title></head><body>\n"
    "<table>\n"
    "<tr><td>您的IP是：</td><td>{ip}</td>\n"
    "<td>您来自：</td><td>{place} </td></tr>\n"
    "</table>\n"
    "</body></html>\n";

constexpr const char* kLocationBackup =
    "<html><head><title>IP</title></head><body>\n"
    "<p>你的IP：<span class=\"i\">{ip}</span> 来自：<span class=\"p\">{place}</span></p>\n"
    "</body></html>\n";

const std::string& templateFor(Page page)
{
    static const std::string externalPrimary(utf8ToCp936(kExternalAddressPrimary).view());
    static const std::string externalBackup(utf8ToCp936(kExternalAddressBackup).view());
    static const std::string locationPrimary(utf8ToCp936(kLocationPrimary).view());
    static const std::string locationBackup(utf8ToCp936(kLocationBackup).view());
    switch (page) {
    case Page::ExternalAddressPrimary:
        return externalPrimary;
    case Page::ExternalAddressBackup:
        return externalBackup;
    case Page::LocationPrimary:
        return locationPrimary;
    case Page::LocationBackup:
        break;
    }
    return locationBackup;
}

void replaceAll(std::string& page, std::string_view marker, std::string_view value)
{
    for (auto at = page.find(marker); at != std::string::npos; at = page.find(marker, at + value.size()))
        page.replace(at, marker.size(), value);
}

} // namespace

std::optional<Page> pageForPath(std::string_view path)
{
    if (path == "/ip2city.asp")
        return Page::ExternalAddressPrimary;
    if (path == "/templates/ipv6man/" || path == "/templates/ipv6man")
        return Page::ExternalAddressBackup;
    if (path == "/")
        return Page::LocationPrimary;
    if (path == "/ip/index.asp")
        return Page::LocationBackup;
    return std::nullopt;
}

std::string renderPage(Page page, const Text& address, const Text& place)
{
    std::string body = templateFor(page);
    // The place goes in first: an address never contains "{place}", but a place
    // text might in principle contain "{ip}".
    replaceAll(body, "{place}", place.view());
    const auto at = body.find("{ip}");
    if (at != std::string::npos)
        body.replace(at, 4, address.view());
    return body;
}

} // namespace morvale::lookupd
