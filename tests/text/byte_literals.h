#pragma once
// Byte strings for tests, written as hexadecimal pairs ("B0 40 41 40") so that
// lead and second bytes of two-byte characters stay readable.

#include "text/text.h"

#include <string>
#include <string_view>

namespace morvale::testing {

/// The bytes spelled by space-separated hexadecimal pairs; NUL bytes are kept.
std::string hexBytes(std::string_view pairs);

/// The bytes of `bytes` as space-separated upper-case hexadecimal pairs, for messages.
std::string toHex(std::string_view bytes);

} // namespace morvale::testing
