#pragma once
// Fixture pages of the lookup tests: small code page 936 files under
// tests/support/pages, written from the page definitions by morvale_make_pages.

#include "lookup/lookup_page.h"
#include "support/page_files.h"
#include "support/test_text.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace morvale::testing {

/// The raw bytes of fixture page `name`, NUL bytes included; throws when it is missing.
inline std::string readPageFile(std::string_view name)
{
    return readPageFile(MORVALE_LOOKUP_PAGES_DIR, name);
}

/// The bytes of the marker of `page` with `role`. Throws when the page has none.
inline std::string markerBytes(const LookupPage& page, std::string_view role)
{
    const PageMarker* marker = page.marker(role);
    if (marker == nullptr)
        throw std::invalid_argument("the " + std::string(page.name) + " page has no " + std::string(role));
    return bytesOf(marker->text);
}

} // namespace morvale::testing
