#pragma once
// The four pages the client cuts the caller's address and place out of.

#include "text/text.h"

#include <optional>
#include <string>
#include <string_view>

namespace morvale::lookupd {

/// The pages this service answers, one per client recipe.
enum class Page {
    ExternalAddressPrimary, ///< "/ip2city.asp"
    ExternalAddressBackup,  ///< "/templates/ipv6man/" (any query)
    LocationPrimary,        ///< "/"
    LocationBackup,         ///< "/ip/index.asp"
};

/// Whether this process can write code page 936, which every page is written in.
/// The C library converts through modules it loads at run time; where they are
/// missing (a minimal container image), every conversion gives nothing.
bool canWriteCodePage936();

/// The page served at `path` (the request path without its query), or nullopt.
std::optional<Page> pageForPath(std::string_view path);

/// The page body in code page 936 for a caller at `address` (dotted text) whose
/// place is `place`, laid out by the client's definition of the page. Both must be
/// free of the page's delimiters (quotes, angle brackets, brackets), which
/// addresses and placeOf() results are.
std::string renderPage(Page page, const Text& address, const Text& place);

} // namespace morvale::lookupd
