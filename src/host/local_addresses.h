#pragma once
// The IPv4 addresses that stand for this computer, for the local address box.

#include "text/one_based_list.h"
#include "text/text.h"

#include <cstddef>

namespace morvale {

/// Most entries a local address list holds; later ones are dropped.
inline constexpr std::size_t kMaxLocalAddresses = 10;

/// The IPv4 addresses of this host, at most kMaxLocalAddresses, dotted decimal;
/// empty on failure.
TextList getLocalAddresses();

} // namespace morvale
