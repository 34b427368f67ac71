// Cutting the location out of its two pages, in two stages: first the rest of the
// page after a leading marker, then the place within that rest. As with the
// address pages, no intermediate result is tested.

#include "lookup/page_markers.h"
#include "lookup/recipes.h"

namespace morvale {

namespace {

constexpr bool kIgnoreCase = true;
constexpr Int kFromStart = 1;

} // namespace

Text cutLocationPrimary(const Text& page)
{
    using namespace markers;
    const Int l = textLength(page);
    const Int p = findText(page, locationPrimaryLead(), kFromStart, kIgnoreCase);
    const Text q = textMid(page, p + kLocationPrimaryLeadLength, l - p - kLocationPrimaryLeadLength);
    const Int m = findText(q, locationPrimaryStart(), kFromStart, kIgnoreCase);
    const Int e = findText(q, locationPrimaryEnd(), kFromStart, kIgnoreCase);
    return textMid(q, m + kLocationPrimaryStartLength,
                   e - m - kLocationPrimaryStartLength - kLocationPrimaryTrailLength);
}

Text cutLocationBackup(const Text& page)
{
    using namespace markers;
    constexpr Int kLeadSkip = kLocationBackupLeadLength + kSpanClassLength;
    constexpr Int kStartSkip = kLocationBackupStartLength + kSpanClassLength;
    const Int l = textLength(page);
    const Int p = findText(page, locationBackupLead(), kFromStart, kIgnoreCase);
    const Text q = textMid(page, p + kLeadSkip, l - p - kLeadSkip);
    const Int m = findText(q, locationBackupStart(), kFromStart, kIgnoreCase);
    const Int e = findText(q, locationBackupEnd(), kFromStart, kIgnoreCase);
    return textMid(q, m + kStartSkip, e - m - kStartSkip);
}

} // namespace morvale
