#pragma once
// The arguments every page recipe passes to the text operations. The recipes
// match the way the pages are written by people, not byte for byte: a marker is
// found whatever the case of its ASCII letters, and always from the first byte.

#include "text/text.h"

namespace morvale::recipe {

/// findText's flag: every search ignores the case of ASCII letters.
inline constexpr bool kIgnoreCase = true;
/// Every search and removal starts at the first byte.
inline constexpr Int kFromStart = 1;
/// A removal takes out every occurrence, not a counted few.
inline constexpr Int kEveryOccurrence = -1;

/// A dotted IPv4 address is at most 15 bytes; the address recipes look no further.
inline constexpr Int kAddressWindow = 15;

} // namespace morvale::recipe
