// Cutting the external address out of its two pages. Each step is one text
// operation and no intermediate result is tested: a missing marker is position -1
// and flows on into the cut, whose edge rules decide what comes out.

#include "lookup/page_markers.h"
#include "lookup/recipes.h"

namespace morvale {

namespace {

/// Case is ignored in every search of the recipes.
constexpr bool kIgnoreCase = true;
/// Every search starts at the first byte.
constexpr Int kFromStart = 1;
/// A negative count removes every occurrence.
constexpr Int kEveryOccurrence = -1;

} // namespace

Text cutExternalAddressPrimary(const Text& page)
{
    using namespace markers;
    const Text t = replaceSubtext(page, addressPrimaryLead(), Text(), kFromStart, kEveryOccurrence,
                                  /*caseSensitive=*/false);
    const Int p = findText(t, addressPrimaryStart(), kFromStart, kIgnoreCase);
    const Text m = textMid(t, p + kAddressPrimaryStartLength, kAddressWindow);
    const Int q = findText(m, addressPrimaryEnd(), kFromStart, kIgnoreCase);
    return textLeft(m, q - 1);
}

Text cutExternalAddressBackup(const Text& page)
{
    using namespace markers;
    const Int p = findText(page, addressBackupStart(), kFromStart, kIgnoreCase);
    const Text m = textMid(page, p + kAddressBackupStartLength, kAddressWindow);
    const Int q = findText(m, addressBackupEnd(), kFromStart, kIgnoreCase);
    return textLeft(m, q - 1);
}

} // namespace morvale
