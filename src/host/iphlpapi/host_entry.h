#pragma once
// The IPv4 addresses of a resolver answer (a hostent from gethostbyname).

#include "text/one_based_list.h"

#include <winsock2.h>

namespace morvale {

/// The IPv4 addresses of `entry` (may be null) in its order, in the text form
/// of inet_ntoa, at most kMaxLocalAddresses; none dropped as a repeat. An entry
/// of another address family gives the empty list.
TextList addressesOfHostEntry(const hostent* entry);

} // namespace morvale
