// Differential fuzzing of the text operations: each operation runs beside a
// reference written straight from the rules, one byte at a time with no
// shortcuts, and any disagreement stops the run.
//
// Input layout: byte 0 selects flags, bytes 1-4 the start position, bytes 5-8 the
// count, byte 9 the sub-text length, byte 10 the replacement length; then the
// sub-text, the replacement and the text.

#include "text/text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

using morvale::Int;
using morvale::Text;

namespace {

/// Bytes of header before the sub-text.
constexpr std::size_t kHeaderBytes = 11;

// ---- The reference, from the rules --------------------------------------------

unsigned char byteOf(std::string_view s, std::int64_t i)
{
    return static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
}

unsigned char fold(unsigned char c)
{
    return c >= 0x41 && c <= 0x5A ? static_cast<unsigned char>(c + 0x20) : c;
}

bool sameBytes(std::string_view text, std::int64_t at, std::string_view sub, bool ignoreCase)
{
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(sub.size()); ++i) {
        unsigned char a = byteOf(text, at + i);
        unsigned char b = byteOf(sub, i);
        if (ignoreCase) {
            a = fold(a);
            b = fold(b);
        }
        if (a != b)
            return false;
    }
    return true;
}

std::string refBytesToText(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        if (c == '\0')
            break;
        out.push_back(c);
    }
    return out;
}

std::int64_t refFind(std::string_view text, std::string_view sub, std::int64_t start, bool ignoreCase)
{
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    const std::int64_t n = static_cast<std::int64_t>(sub.size());
    std::int64_t s = start - 1;
    if (s < 0)
        s = 0;
    const bool regionEmpty = s >= length;
    if (n == 0)
        return regionEmpty ? -1 : 1;
    if (regionEmpty)
        return -1;
    std::int64_t candidate = s;
    while (length - candidate >= n) {
        if (sameBytes(text, candidate, sub, ignoreCase))
            return candidate + 1;
        if (byteOf(text, candidate) < 0x80) {
            candidate += 1;
        } else {
            if (candidate == length - 1)
                return -1;
            candidate += 2;
        }
    }
    return -1;
}

std::string refLeft(std::string_view text, std::int64_t n)
{
    if (n <= 0)
        return "";
    if (n >= static_cast<std::int64_t>(text.size()))
        return std::string(text);
    return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string refMid(std::string_view text, std::int64_t start, std::int64_t n)
{
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    if (start < 1 || start > length || n <= 0)
        return "";
    std::string out;
    for (std::int64_t i = start - 1; i < length && i < start - 1 + n; ++i)
        out.push_back(text[static_cast<std::size_t>(i)]);
    return out;
}

std::string refReplace(std::string_view text, std::string_view sub, std::string_view replacement,
                       std::int64_t start, std::int64_t count, bool caseSensitive)
{
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    const std::int64_t n = static_cast<std::int64_t>(sub.size());
    if (start < 1)
        start = 1;
    const bool unlimited = count < 0;
    if (length == 0 || n == 0 || start > length || count == 0)
        return std::string(text);
    std::string out(text.substr(0, static_cast<std::size_t>(start - 1)));
    std::int64_t pos = start - 1;
    while (pos < length) {
        if (length - pos < n) {
            out.append(text.substr(static_cast<std::size_t>(pos)));
            break;
        }
        if (sameBytes(text, pos, sub, !caseSensitive)) {
            out.append(replacement);
            pos += n;
            if (!unlimited && --count == 0) {
                out.append(text.substr(static_cast<std::size_t>(pos)));
                break;
            }
            continue;
        }
        std::int64_t width = byteOf(text, pos) >= 0x80 ? 2 : 1;
        if (pos + width > length)
            width = 1;
        out.append(text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(width)));
        pos += width;
    }
    return out;
}

// ---- Decoding and comparing ---------------------------------------------------

[[noreturn]] void disagree(const char* operation, const std::string& expected, const std::string& got)
{
    std::fprintf(stderr, "%s disagrees with the reference:\n  expected (%zu): %s\n  got      (%zu): %s\n",
                 operation, expected.size(), expected.c_str(), got.size(), got.c_str());
    std::abort();
}

void check(const char* operation, const std::string& expected, const Text& got)
{
    if (got.view() != expected)
        disagree(operation, expected, std::string(got.view()));
    if (got.view().find('\0') != std::string_view::npos)
        disagree(operation, "(a text without NUL)", std::string(got.view()));
}

void check(const char* operation, std::int64_t expected, Int got)
{
    if (expected != got)
        disagree(operation, std::to_string(expected), std::to_string(got));
}

/// Small positions and counts find the edges; a flag picks the extremes instead.
Int decodeInt(const std::uint8_t* bytes, bool wide)
{
    if (!wide)
        return static_cast<std::int8_t>(bytes[0]);
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i)
        raw = raw << 8 | bytes[i];
    return static_cast<Int>(raw);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const std::uint8_t flags = data[0];
    const bool ignoreCase = flags & 1;
    const Int start = decodeInt(data + 1, flags & 2);
    const Int count = decodeInt(data + 5, flags & 4);
    const bool omitDefaults = flags & 8;
    std::size_t subLength = data[9];
    std::size_t replacementLength = data[10];
    std::string_view rest(reinterpret_cast<const char*>(data + kHeaderBytes), size - kHeaderBytes);
    subLength = std::min(subLength, rest.size());
    const std::string_view subBytes = rest.substr(0, subLength);
    rest.remove_prefix(subLength);
    replacementLength = std::min(replacementLength, rest.size());
    const std::string_view replacementBytes = rest.substr(0, replacementLength);
    rest.remove_prefix(replacementLength);

    check("bytesToText", refBytesToText(rest), morvale::bytesToText(morvale::Bytes(rest)));

    // Texts hold no NUL byte: each part is taken up to its first one.
    const Text text(rest);
    const Text sub(subBytes);
    const Text replacement(replacementBytes);
    const std::string_view t = text.view();

    check("textLength", static_cast<std::int64_t>(t.size()), morvale::textLength(text));
    check("findText", refFind(t, sub.view(), start, ignoreCase),
          morvale::findText(text, sub, start, ignoreCase));
    check("findText (from 1)", refFind(t, sub.view(), 1, true), morvale::findText(text, sub, 1, true));
    check("textLeft", refLeft(t, count), morvale::textLeft(text, count));
    check("textMid", refMid(t, start, count), morvale::textMid(text, start, count));
    if (omitDefaults)
        check("replaceSubtext (defaults)", refReplace(t, sub.view(), "", 1, -1, !ignoreCase),
              morvale::replaceSubtext(text, sub, Text(), 1, -1, !ignoreCase));
    else
        check("replaceSubtext", refReplace(t, sub.view(), replacement.view(), start, count, !ignoreCase),
              morvale::replaceSubtext(text, sub, replacement, start, count, !ignoreCase));
    check("concatText", std::string(t) + std::string(sub.view()) + std::string(replacement.view()),
          morvale::concatText(text, sub, replacement));
    return 0;
}
