#pragma once
// Byte strings in code page 936 and the operations the page recipes are built from.
//
// Positions are 1-based byte positions and every length, position and count is a
// 32-bit signed integer. A byte below 0x80 is a one-byte character; a byte of 0x80
// or above starts a two-byte character whatever the next byte is. Case folding
// touches the ASCII letters A-Z only and never consults a locale.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace morvale {

using Int = std::int32_t;

/// Raw bytes as received; may hold NUL bytes. Empty means nothing was received.
class Bytes {
public:
    Bytes() = default;
    explicit Bytes(std::string bytes) : m_bytes(std::move(bytes)) {}
    explicit Bytes(std::string_view bytes) : m_bytes(bytes) {}

    const char* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    std::string_view view() const { return m_bytes; }
    /// The storage itself, for producers that append as data arrives.
    std::string& storage() { return m_bytes; }

    friend bool operator==(const Bytes&, const Bytes&) = default;

private:
    std::string m_bytes;
};

/// An owned byte string in code page 936 that never holds a NUL byte.
class Text {
public:
    Text() = default;
    /// Takes the bytes up to, not including, the first NUL byte.
    explicit Text(std::string_view bytes);
    /// Copies end in the memory fault, like every other new text, when storage runs out.
    Text(const Text& other);
    Text& operator=(const Text& other);
    Text(Text&&) noexcept = default;
    Text& operator=(Text&&) noexcept = default;

    const char* data() const { return m_bytes.data(); }
    Int length() const { return static_cast<Int>(m_bytes.size()); }
    bool empty() const { return m_bytes.empty(); }
    std::string_view view() const { return m_bytes; }
    /// NUL-terminated bytes for C interfaces.
    const char* c_str() const { return m_bytes.c_str(); }

    friend bool operator==(const Text&, const Text&) = default;

private:
    friend class TextBuilder;
    std::string m_bytes;
};

/// The text up to the first NUL byte of `bytes`, taken as code page 936 unchanged.
Text bytesToText(const Bytes& bytes);

/// The byte count of `text`.
Int textLength(const Text& text);

/// 1-based position of the first occurrence of `sub` at or after `start`, stepping
/// over whole characters, or -1. An empty `sub` gives 1 on a non-empty region.
Int findText(const Text& text, const Text& sub, Int start = 1, bool ignoreCase = false);

/// The first `count` bytes; characters may be cut in half.
Text textLeft(const Text& text, Int count);

/// `count` bytes from position `start`; empty when `start` lies outside the text.
Text textMid(const Text& text, Int start, Int count);

/// Replaces non-overlapping occurrences of `sub`, scanning whole characters from
/// `start`; a negative `count` means no limit. Replacements are not searched again.
Text replaceSubtext(const Text& text, const Text& sub, const Text& replacement = Text(), Int start = 1,
                    Int count = -1, bool caseSensitive = true);

/// The parts joined in order.
Text concatText(std::initializer_list<std::reference_wrapper<const Text>> parts);

template <typename... Rest> Text concatText(const Text& first, const Text& second, const Rest&... rest)
{
    return concatText({std::cref(first), std::cref(second), std::cref(rest)...});
}

} // namespace morvale
