#pragma once
// Code page 936 text as the UTF-16 that the ...W functions of Windows take, so that
// the program's texts read right whatever the system's own code page is.

#include <string>
#include <string_view>

namespace morvale {

/// Converts code page 936 bytes to UTF-16; bytes that are not a valid character
/// (such as half a character cut by textLeft) become U+FFFD, one per byte.
std::wstring cp936ToWide(std::string_view cp936);

} // namespace morvale
