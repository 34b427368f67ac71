#pragma once
// The committed fixture pages (tests/support/pages), read the one way every test,
// benchmark and test server reads them.

#include "lookup/lookup_page.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morvale::testing {

/// The raw bytes of the fixture page file `name` in `folder`, NUL bytes included.
/// Throws std::runtime_error when the file cannot be read, so that a renamed page
/// fails its user instead of reading as empty.
inline std::string readPageFile(const std::string& folder, std::string_view name)
{
    const std::string path = folder + "/" + std::string(name);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture page " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The file of the fixture of `page` in the form the page is expected to have.
inline std::string expectedPageFile(const LookupPage& page)
{
    return std::string(page.name) + "_expected.html";
}

} // namespace morvale::testing
