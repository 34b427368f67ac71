#include "text/cp936.h"

#include <cerrno>
#include <iconv.h>

namespace morvale {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD"; // U+FFFD

/// How many input bytes one unconvertible character at `in` occupies.
using SkipRule = std::size_t (*)(const char* in, std::size_t left);

/// Code page 936 input: the lead byte alone, so that a valid byte after it is kept.
std::size_t skipOneByte(const char*, std::size_t)
{
    return 1;
}

/// UTF-8 input: the lead byte and the continuation bytes it announces, so that one
/// character code page 936 lacks gives one replacement, not one per byte.
std::size_t skipUtf8Sequence(const char* in, std::size_t left)
{
    const auto lead = static_cast<unsigned char>(in[0]);
    const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    while (n < expected && n < left && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

/// One iconv conversion descriptor, opened per call: conversions are rare (literals
/// once, display on each box write), and a per-call descriptor keeps this thread-safe.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    /// Converts `input`; each character that cannot be converted is replaced by
    /// `replacement` and skipped as `skip` measures it.
    std::string run(std::string_view input, std::string_view replacement, SkipRule skip)
    {
        std::string out;
        if (!valid())
            return out;
        out.reserve(input.size() * 2);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (rc != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a character cut short at the end): skip that character.
            out.append(replacement);
            const std::size_t skipped = skip(in, inLeft);
            in += skipped;
            inLeft -= skipped;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

Text utf8ToCp936(std::string_view utf8)
{
    Converter converter("CP936", "UTF-8");
    return Text(converter.run(utf8, "?", skipUtf8Sequence));
}

std::string cp936ToUtf8(std::string_view cp936)
{
    Converter converter("UTF-8", "CP936");
    return converter.run(cp936, kReplacementUtf8, skipOneByte);
}

} // namespace morvale
