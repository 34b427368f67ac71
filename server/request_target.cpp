#include "request_target.h"

#include "text/ascii.h"

#include <array>

namespace morvale::lookupd {

namespace {

constexpr std::string_view kSchemeEnd = "://";
// The schemes whose absolute-form targets name this service's pages.
constexpr std::array<std::string_view, 2> kSchemes = {"http", "https"};

bool isOurScheme(std::string_view scheme)
{
    for (const auto known : kSchemes) {
        if (equalsNoCase(scheme, known))
            return true;
    }
    return false;
}

} // namespace

std::string_view pathOfTarget(std::string_view target)
{
    if (target.starts_with('/'))
        return target;
    const auto schemeEnd = target.find(kSchemeEnd);
    if (schemeEnd == std::string_view::npos || !isOurScheme(target.substr(0, schemeEnd)))
        return target;
    const std::string_view afterScheme = target.substr(schemeEnd + kSchemeEnd.size());
    const auto pathStart = afterScheme.find('/');
    if (pathStart == std::string_view::npos)
        return "/";
    return afterScheme.substr(pathStart);
}

} // namespace morvale::lookupd
