#pragma once
// Which server a WinINet connection is made to. WinINet picks the address family
// of a host name itself (Windows' own prefers IPv6 where it can), so for the
// lookup pages to see the caller's IPv4 address the fetch resolves the name to an
// IPv4 address first, connects to that, and names the host as written in the
// request's Host line.

#include "net/wininet/parsed_url.h"

#include <optional>
#include <string>

namespace morvale {

/// The first IPv4 address of `host` in dotted form (the host itself where it is
/// one already), or nullopt when it has none.
std::optional<std::string> ipv4AddressOf(const std::string& host);

/// The Host line's value WinINet writes for `url` when it connects by name: the
/// host, and the port where it is not the scheme's default.
std::string hostFieldOf(const ParsedUrl& url);

} // namespace morvale
