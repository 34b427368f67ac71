#pragma once
// The program's one rule for letter case: the ASCII letters A-Z match a-z, and no
// other byte changes. No locale is consulted, so code page 936 bytes (and the
// second bytes of its two-byte characters) are never folded by accident. Used by
// the text search, the HTTP header reading and the lookup service's header scan.

#include <cstddef>
#include <string_view>

namespace morvale {

/// `byte` with A-Z mapped to a-z; every other byte as it is.
constexpr unsigned char foldAscii(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

/// True when `a` and `b` are equal byte for byte once A-Z are folded to a-z.
constexpr bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(static_cast<unsigned char>(a[i])) != foldAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

/// True when `text` begins with `prefix`, A-Z matching a-z.
constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

/// True when `word` occurs anywhere in `text`, A-Z matching a-z. The empty word
/// occurs in every text.
constexpr bool containsNoCase(std::string_view text, std::string_view word)
{
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (startsWithNoCase(text.substr(at), word))
            return true;
    }
    return false;
}

} // namespace morvale
