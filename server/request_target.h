#pragma once
// The path a request asks for, whichever form its request target takes.

#include <string_view>

namespace morvale::lookupd {

/// The path of a request target as the HTTP library hands it over (its query
/// already split off). The origin form ("/ip2city.asp") is its own path. The
/// absolute form that proxies send ("http://host:port/ip2city.asp", scheme http or
/// https in any case) gives the path after the authority, or "/" when none follows
/// it. Any other target comes back unchanged and so matches no page.
std::string_view pathOfTarget(std::string_view target);

} // namespace morvale::lookupd
