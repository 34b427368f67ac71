#include "text/cp936.h"
#include "text/win32/wide_text.h"

#include <windows.h>

#include <string>

namespace morvale {
namespace {

constexpr UINT kCodePage936 = 936;
/// What a byte that is not part of a character becomes.
constexpr wchar_t kReplacementCharacter = 0xFFFD;
/// What a character that code page 936 lacks becomes.
constexpr char kMissingCharacter = '?';

/// `bytes` in code page `codePage` as UTF-16, or nothing when they hold a byte
/// sequence that is not a character of that code page.
bool toWide(UINT codePage, std::string_view bytes, std::wstring& wide)
{
    wide.clear();
    if (bytes.empty())
        return true;
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (needed <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(needed));
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(), needed) ==
           needed;
}

/// Appends `wide` converted to `codePage`. For code page 936, `missing` is set
/// when a character had no equivalent and became the default character.
void appendNarrow(UINT codePage, const std::wstring& wide, std::string& out, bool* missing)
{
    if (wide.empty())
        return;
    const int length = static_cast<int>(wide.size());
    // Best-fit mappings would turn a missing character into a look-alike; iconv
    // does not, and neither do we.
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char defaultChar[] = {kMissingCharacter, '\0'};
    BOOL usedDefault = FALSE;
    const bool withDefault = codePage != CP_UTF8;
    const int needed =
        WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0,
                            withDefault ? defaultChar : nullptr, withDefault ? &usedDefault : nullptr);
    if (needed <= 0)
        return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(needed));
    WideCharToMultiByte(codePage, flags, wide.data(), length, out.data() + at, needed,
                        withDefault ? defaultChar : nullptr, withDefault ? &usedDefault : nullptr);
    if (missing != nullptr)
        *missing = usedDefault != FALSE;
}

/// Bytes of the UTF-8 sequence whose lead byte is at `in`: the lead and the
/// continuation bytes it announces, as far as they are there.
std::size_t utf8SequenceLength(std::string_view in)
{
    const auto lead = static_cast<unsigned char>(in[0]);
    const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    while (n < expected && n < in.size() && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

/// Bytes of the code page 936 character at `in`: two for a lead byte with a
/// byte after it, else one.
std::size_t cp936CharacterLength(std::string_view in)
{
    const auto lead = static_cast<unsigned char>(in[0]);
    return lead >= 0x81 && lead <= 0xFE && in.size() >= 2 ? 2 : 1;
}

} // namespace

Text utf8ToCp936(std::string_view utf8)
{
    std::string out;
    std::wstring wide;
    bool missing = false;
    if (toWide(CP_UTF8, utf8, wide)) {
        appendNarrow(kCodePage936, wide, out, &missing);
        if (!missing)
            return Text(out);
    }
    // Some sequence is not UTF-8 or has no code page 936 character: one character
    // at a time, so that each such character gives exactly one "?".
    out.clear();
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = utf8SequenceLength(utf8.substr(at));
        const std::size_t before = out.size();
        if (toWide(CP_UTF8, utf8.substr(at, length), wide))
            appendNarrow(kCodePage936, wide, out, &missing);
        if (out.size() == before || missing) {
            out.resize(before);
            out.push_back(kMissingCharacter);
        }
        at += length;
    }
    return Text(out);
}

std::wstring cp936ToWide(std::string_view cp936)
{
    std::wstring wide;
    if (toWide(kCodePage936, cp936, wide))
        return wide;
    // Some bytes are not a character: those become U+FFFD, one byte each, so that
    // a valid byte after a bad lead byte is kept.
    std::wstring out;
    for (std::size_t at = 0; at < cp936.size();) {
        std::size_t length = cp936CharacterLength(cp936.substr(at));
        if (!toWide(kCodePage936, cp936.substr(at, length), wide)) {
            out.push_back(kReplacementCharacter);
            length = 1;
        } else {
            out.append(wide);
        }
        at += length;
    }
    return out;
}

std::string cp936ToUtf8(std::string_view cp936)
{
    std::string out;
    appendNarrow(CP_UTF8, cp936ToWide(cp936), out, nullptr);
    return out;
}

} // namespace morvale
