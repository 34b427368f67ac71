#pragma once
// The four lookup pages, each defined once, in a file of its own: where it is
// asked for, the markers its cut looks for, the cut itself, how a page of the
// expected form is laid out, and where its value is shown. The client's lookups
// and commands, morvale-lookupd's answers and the test fixtures all come from
// these definitions, so a page is changed by changing its one file.

#include "lookup/lookup_hosts.h"
#include "lookup/result_boxes.h"
#include "text/text.h"

#include <array>
#include <string_view>
#include <vector>

namespace morvale {

/// One marker text of a page.
struct PageMarker {
    /// "lead", "start" or "end": what the marker does in the cut (see the page's file).
    std::string_view role;
    const Text& text;
    /// Its byte length in code page 936. The cut counts fixed offsets from the
    /// marker, so this number and the text must agree.
    Int bytes;
};

/// Everything about one lookup page.
struct LookupPage {
    /// Short name; fixture pages and test rows are named after it ("address_primary").
    std::string_view name;
    /// The build's host that answers this page.
    Text LookupHosts::*host;
    /// Path and query asked for, byte for byte: quotes, slashes and angle brackets
    /// go out as they stand.
    const Text& path;
    /// The markers, in the order in which the cut deals with them.
    std::vector<PageMarker> markers;
    /// Page text -> value. Never tests an intermediate result: a missing marker is
    /// position -1, and the edge rules of the text operations decide what comes out.
    Text (*cut)(const Text& page);
    /// A page of the form the cut expects, for a caller at `address` whose place is
    /// `place`, as morvale-lookupd serves it. Neither may hold the page's closing
    /// bytes (quotes, brackets, angle brackets); addresses and places never do.
    Text (*layout)(const Text& address, const Text& place);
    /// The box the value is shown in, cleared before the download.
    Box box;
    /// Shown before the value, also when the value is empty.
    const Text& prefix;

    /// The marker with `role`, or nullptr when the page has none.
    const PageMarker* marker(std::string_view role) const;
};

/// The primary external-address page: "/ip2city.asp", shown in 编辑框1 by the
/// composite commands (it has no button of its own).
const LookupPage& externalAddressPrimaryPage();
/// The backup external-address page, shown in 编辑框5 by 按钮4.
const LookupPage& externalAddressBackupPage();
/// The primary location page, shown in 编辑框6 by 按钮5 and the composite command.
const LookupPage& locationPrimaryPage();
/// The backup location page, shown in 编辑框3 by 按钮2.
const LookupPage& locationBackupPage();

/// The four pages in recipe order: address primary, address backup, location
/// primary, location backup.
const std::array<const LookupPage*, 4>& lookupPages();

} // namespace morvale
