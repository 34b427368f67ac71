#pragma once
// The text form of a link-layer (hardware) address.

#include "text/text.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace morvale {

/// Bytes shown of every hardware address: an Ethernet address is six bytes long.
inline constexpr std::size_t kMacAddressBytes = 6;

/// The first six bytes of `address` as "XX-XX-XX-XX-XX-XX", upper-case hex; bytes
/// beyond a shorter (or empty) address show as 00. Always 17 bytes long.
Text formatMacAddress(std::span<const std::uint8_t> address);

} // namespace morvale
