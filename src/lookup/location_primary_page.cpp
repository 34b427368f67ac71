// The primary location page, "/". The place is cut in two stages: first the rest
// of the page after the lead, then, within that rest, the bytes between the start
// and the first end less the one byte before the end:
//
//     <tr><td>您的IP是：</td><td>203.0.113.7</td><td>您来自：</td><td>广东省深圳市 电信 </td></tr>

#include "lookup/lookup_page.h"
#include "lookup/recipe_steps.h"
#include "lookup/recipes.h"
#include "text/cp936.h"

#include <string_view>

namespace morvale {

namespace {

/// The rest of the page after this marker is searched for the place.
const Text& lead()
{
    return MORVALE_TEXT("您的IP是：</td><td>");
}
constexpr Int kLeadBytes = 19;

/// The place follows this marker.
const Text& start()
{
    return MORVALE_TEXT("您来自：</td><td>");
}
constexpr Int kStartBytes = 17;

/// Ends the place and its trailing byte. The first one in the rest counts,
/// wherever it stands, so the address's cell must not end in it.
const Text& end()
{
    return MORVALE_TEXT("</td></tr>");
}
constexpr Int kEndBytes = 10;

/// The place is followed by one byte before the end marker, which the cut drops.
constexpr std::string_view kTrail = " ";
constexpr Int kTrailBytes = 1;
static_assert(kTrail.size() == kTrailBytes);

Text layout(const Text& address, const Text& place)
{
    static const Text trail(kTrail);
    return concatText(MORVALE_TEXT("<html><head><title>IP</title></head><body>\n<table>\n<tr><td>"), lead(),
                      address, MORVALE_TEXT("</td>\n<td>"), start(), place, trail, end(),
                      MORVALE_TEXT("\n</table>\n</body></html>\n"));
}

} // namespace

Text cutLocationPrimary(const Text& page)
{
    using namespace recipe;
    const Int l = textLength(page);
    const Int p = findText(page, lead(), kFromStart, kIgnoreCase);
    const Text q = textMid(page, p + kLeadBytes, l - p - kLeadBytes);
    const Int m = findText(q, start(), kFromStart, kIgnoreCase);
    const Int e = findText(q, end(), kFromStart, kIgnoreCase);
    return textMid(q, m + kStartBytes, e - m - kStartBytes - kTrailBytes);
}

const LookupPage& locationPrimaryPage()
{
    static const LookupPage page{
        .name = "location_primary",
        .host = &LookupHosts::locationPrimary,
        .path = MORVALE_TEXT("/"),
        .markers = {{"lead", lead(), kLeadBytes}, {"start", start(), kStartBytes}, {"end", end(), kEndBytes}},
        .cut = cutLocationPrimary,
        .layout = layout,
        .box = Box::编辑框6,
        .prefix = MORVALE_TEXT("您的IP属地："),
    };
    return page;
}

} // namespace morvale
