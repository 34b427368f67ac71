#pragma once
// Conversion between UTF-8 (source files, Qt) and code page 936 (every Text).

#include "text/text.h"

#include <string>
#include <string_view>

namespace morvale {

/// Converts UTF-8 to code page 936. Characters that code page 936 lacks become "?".
Text utf8ToCp936(std::string_view utf8);

/// Converts code page 936 to UTF-8 for display; bytes that are not a valid
/// character (such as half a character cut by textLeft) become U+FFFD.
std::string cp936ToUtf8(std::string_view cp936);
inline std::string cp936ToUtf8(const Text& text)
{
    return cp936ToUtf8(text.view());
}

} // namespace morvale

/// A literal written in UTF-8 in the source, converted to code page 936 once, on
/// first use, and kept for the life of the process.
#define MORVALE_TEXT(utf8)                                                                                   \
    ([]() -> const ::morvale::Text& {                                                                        \
        static const ::morvale::Text converted = ::morvale::utf8ToCp936(utf8);                               \
        return converted;                                                                                    \
    }())
