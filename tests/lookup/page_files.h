#pragma once
// Fixture pages of the lookup tests: small code page 936 files under
// tests/support/pages, written by make_pages.sh there.

#include "text/cp936.h"
#include "text/text.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morvale::testing {

/// The raw bytes of fixture page `name`, NUL bytes included. Throws when the file is
/// missing, so that a renamed page fails its test instead of reading as empty.
inline std::string readPageFile(std::string_view name)
{
    const std::string path = std::string(MORVALE_LOOKUP_PAGES_DIR) + "/" + std::string(name);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture page " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The code page 936 bytes of a UTF-8 literal, as a std::string for comparisons.
inline std::string gbk(std::string_view utf8)
{
    return std::string(utf8ToCp936(utf8).view());
}

/// The bytes of a Text, for comparisons whose failure messages show the bytes.
inline std::string bytesOf(const Text& text)
{
    return std::string(text.view());
}

} // namespace morvale::testing
