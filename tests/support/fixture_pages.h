#pragma once
// The fixture pages of the lookup tests, made from the page definitions so that
// they follow a change of a marker or of a page's form. The committed files in
// tests/support/pages are written by morvale_make_pages from this table, and a
// test checks that they still are what it makes.

#include "lookup/lookup_page.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvale::testing {

/// One fixture page.
struct FixturePage {
    std::string file;  ///< "<page name>_<case>.html"
    std::string bytes; ///< code page 936, NUL bytes included
};

/// Every fixture page, in the table's order.
std::vector<FixturePage> fixturePages();

/// `utf8` in code page 936 with the markers of `page` put in: "{role}" stands for
/// the marker with that role, "{ROLE}" for it with the case of each ASCII letter
/// swapped. A NUL byte stays a NUL byte. Throws std::invalid_argument for a role
/// the page lacks.
std::string withMarkers(const LookupPage& page, std::string_view utf8);

} // namespace morvale::testing
