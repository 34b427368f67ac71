#include "text/cp936.h"

#include <cerrno>
#include <iconv.h>

namespace morvale {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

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

    /// Converts `input`; each byte that cannot be converted is replaced by
    /// `replacement` and skipped.
    std::string run(std::string_view input, std::string_view replacement)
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
            // EILSEQ or EINVAL (a character cut short at the end): skip one byte.
            out.append(replacement);
            ++in;
            --inLeft;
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
    return Text(converter.run(utf8, "?"));
}

std::string cp936ToUtf8(std::string_view cp936)
{
    Converter converter("UTF-8", "CP936");
    return converter.run(cp936, kReplacementUtf8);
}

} // namespace morvale
