#include "text/text.h"

#include "text/runtime_fault.h"

#include <cstring>
#include <limits>
#include <new>

namespace morvale {

/// Builds a result text; storage that cannot be had ends in the memory fault.
class TextBuilder {
public:
    explicit TextBuilder(std::size_t capacity)
    {
        if (capacity > static_cast<std::size_t>(std::numeric_limits<Int>::max()))
            raiseAllocationFault(capacity);
        try {
            m_text.m_bytes.reserve(capacity);
        } catch (const std::bad_alloc&) {
            raiseAllocationFault(capacity);
        }
    }

    void append(const char* bytes, std::size_t count) { m_text.m_bytes.append(bytes, count); }
    void append(std::string_view bytes) { m_text.m_bytes.append(bytes); }
    Text take() { return std::move(m_text); }

private:
    Text m_text;
};

namespace {

constexpr unsigned char kFirstWideByte = 0x80;

inline unsigned char byteAt(const char* p) { return static_cast<unsigned char>(*p); }

/// Bytes a character starting with `lead` occupies.
inline std::size_t characterWidth(unsigned char lead) { return lead >= kFirstWideByte ? 2 : 1; }

inline unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 0x20) : c;
}

bool equalFolded(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (foldAscii(byteAt(a + i)) != foldAscii(byteAt(b + i)))
            return false;
    }
    return true;
}

/// Scans `hay` from `from` candidate by candidate (whole characters) for `needle`.
/// Returns the 0-based offset of the first match, or npos.
std::size_t scanFor(std::string_view hay, std::size_t from, std::string_view needle, bool ignoreCase)
{
    const std::size_t n = needle.size();
    const std::size_t total = hay.size();
    if (n == 0 || from >= total || total - from < n)
        return std::string_view::npos;
    const char* base = hay.data();
    const unsigned char first = byteAt(needle.data());
    const unsigned char firstFolded = foldAscii(first);
    std::size_t pos = from;
    // A lead byte that is the last byte of the text steps past the end: `pos < total`
    // ends the search there instead of letting `total - pos` wrap around.
    while (pos < total && total - pos >= n) {
        const unsigned char c = byteAt(base + pos);
        const bool firstMatches = ignoreCase ? foldAscii(c) == firstFolded : c == first;
        if (firstMatches) {
            const bool rest = ignoreCase ? equalFolded(base + pos + 1, needle.data() + 1, n - 1)
                                         : std::memcmp(base + pos + 1, needle.data() + 1, n - 1) == 0;
            if (rest)
                return pos;
        }
        pos += characterWidth(c);
    }
    return std::string_view::npos;
}

} // namespace

Text::Text(std::string_view bytes)
{
    const std::size_t end = bytes.find('\0');
    const std::string_view kept = end == std::string_view::npos ? bytes : bytes.substr(0, end);
    TextBuilder builder(kept.size());
    builder.append(kept);
    *this = builder.take();
}

Text::Text(const Text& other)
{
    TextBuilder builder(other.m_bytes.size());
    builder.append(other.view());
    *this = builder.take();
}

Text& Text::operator=(const Text& other)
{
    if (this != &other)
        *this = Text(other);
    return *this;
}

Text bytesToText(const Bytes& bytes) { return Text(bytes.view()); }

Int textLength(const Text& text) { return text.length(); }

Int findText(const Text& text, const Text& sub, Int start, bool ignoreCase)
{
    const Int length = text.length();
    const Int offset = start < 1 ? 0 : start - 1;
    if (offset >= length)
        return -1;
    if (sub.empty())
        return 1;
    const std::size_t found = scanFor(text.view(), static_cast<std::size_t>(offset), sub.view(), ignoreCase);
    return found == std::string_view::npos ? -1 : static_cast<Int>(found) + 1;
}

Text textLeft(const Text& text, Int count)
{
    if (count <= 0)
        return Text();
    if (count >= text.length())
        return text;
    return Text(text.view().substr(0, static_cast<std::size_t>(count)));
}

Text textMid(const Text& text, Int start, Int count)
{
    const Int length = text.length();
    if (start < 1 || start > length || count <= 0)
        return Text();
    return Text(text.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

Text replaceSubtext(const Text& text, const Text& sub, const Text& replacement, Int start, Int count,
                    bool caseSensitive)
{
    if (start < 1)
        start = 1;
    if (text.empty() || sub.empty() || start > text.length() || count == 0)
        return text;

    const std::string_view hay = text.view();
    const std::string_view needle = sub.view();
    const bool ignoreCase = !caseSensitive;
    const std::size_t from = static_cast<std::size_t>(start - 1);
    const std::size_t limit = count < 0 ? std::string_view::npos : static_cast<std::size_t>(count);

    // Count first so the result is allocated once at its final size. After a match the
    // scan resumes right behind the matched bytes, as the building pass below does.
    std::size_t matches = 0;
    for (std::size_t pos = scanFor(hay, from, needle, ignoreCase);
         pos != std::string_view::npos && matches < limit;
         pos = scanFor(hay, pos + needle.size(), needle, ignoreCase))
        ++matches;
    if (matches == 0)
        return text;

    const std::size_t size = hay.size() - matches * needle.size() + matches * replacement.view().size();
    TextBuilder builder(size);
    builder.append(hay.substr(0, from));
    std::size_t copied = from;
    for (std::size_t done = 0; done < matches; ++done) {
        const std::size_t pos = scanFor(hay, copied, needle, ignoreCase);
        builder.append(hay.substr(copied, pos - copied));
        builder.append(replacement.view());
        copied = pos + needle.size();
    }
    builder.append(hay.substr(copied));
    return builder.take();
}

Text concatText(std::initializer_list<std::reference_wrapper<const Text>> parts)
{
    std::size_t size = 0;
    for (const Text& part : parts)
        size += part.view().size();
    TextBuilder builder(size);
    for (const Text& part : parts)
        builder.append(part.view());
    return builder.take();
}

} // namespace morvale
