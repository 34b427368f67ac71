#pragma once

#include "text/one_based_list.h"
#include "text/text.h"

namespace morvale {

/// The host name, whole; empty only when the system call fails.
Text getHostName();

/// The IPv4 addresses of this host, at most 10, dotted decimal; empty on failure.
TextList getLocalAddresses();

} // namespace morvale
