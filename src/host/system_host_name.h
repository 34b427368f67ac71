#pragma once
// The two calls behind getHostName and getLocalAddresses that each platform makes
// its own way; the rest of both is written once (host_name.cpp, local_addresses.cpp).

#include "text/one_based_list.h"

#include <optional>
#include <string>

namespace morvale {

/// The system's host name, whole, or nothing when the call fails.
std::optional<std::string> systemHostName();

/// The IPv4 addresses that stand for the host `name` (not empty), at most
/// kMaxLocalAddresses, dotted decimal, in the order the system gives them; empty
/// when it has none.
TextList localAddressesOf(const std::string& name);

} // namespace morvale
