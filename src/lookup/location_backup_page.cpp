// The backup location page, "/ip/index.asp". The place is cut in two stages: first
// the rest of the page from the fifth byte after the lead, then, within that rest,
// the bytes from the fifth byte after the start up to the end. The four bytes
// skipped each time are a span's class and the closing ">" of its tag:
//
//     <p>你的IP：<span class="a">198.51.100.23</span> 来自：<span class="b">北京市 联通</span></p>

#include "lookup/lookup_page.h"
#include "lookup/recipe_steps.h"
#include "lookup/recipes.h"
#include "text/cp936.h"

#include <string_view>

namespace morvale {

namespace {

/// The rest of the page after this marker and its class is searched.
const Text& lead()
{
    return MORVALE_TEXT("你的IP：<span class=");
}
constexpr Int kLeadBytes = 20;

/// The place follows this marker and its class.
const Text& start()
{
    return MORVALE_TEXT("<span class=");
}
constexpr Int kStartBytes = 12;

/// Ends the place.
const Text& end()
{
    return MORVALE_TEXT("</span></p>");
}
constexpr Int kEndBytes = 11;

/// Each span marker is followed by this many bytes that the cut skips.
constexpr Int kClassBytes = 4;
/// The classes morvale-lookupd writes, each exactly kClassBytes up to its ">".
constexpr std::string_view kAddressClass = "\"i\">";
constexpr std::string_view kPlaceClass = "\"p\">";
static_assert(kAddressClass.size() == kClassBytes && kPlaceClass.size() == kClassBytes);

// The address's span must not be followed by "</p>", or its end would count.
Text layout(const Text& address, const Text& place)
{
    static const Text addressClass(kAddressClass);
    static const Text placeClass(kPlaceClass);
    return concatText(MORVALE_TEXT("<html><head><title>IP</title></head><body>\n<p>"), lead(), addressClass,
                      address, MORVALE_TEXT("</span> 来自："), start(), placeClass, place, end(),
                      MORVALE_TEXT("\n</body></html>\n"));
}

} // namespace

Text cutLocationBackup(const Text& page)
{
    using namespace recipe;
    constexpr Int kLeadSkip = kLeadBytes + kClassBytes;
    constexpr Int kStartSkip = kStartBytes + kClassBytes;
    const Int l = textLength(page);
    const Int p = findText(page, lead(), kFromStart, kIgnoreCase);
    const Text q = textMid(page, p + kLeadSkip, l - p - kLeadSkip);
    const Int m = findText(q, start(), kFromStart, kIgnoreCase);
    const Int e = findText(q, end(), kFromStart, kIgnoreCase);
    return textMid(q, m + kStartSkip, e - m - kStartSkip);
}

const LookupPage& locationBackupPage()
{
    static const LookupPage page{
        .name = "location_backup",
        .host = &LookupHosts::locationBackup,
        .path = MORVALE_TEXT("/ip/index.asp"),
        .markers = {{"lead", lead(), kLeadBytes}, {"start", start(), kStartBytes}, {"end", end(), kEndBytes}},
        .cut = cutLocationBackup,
        .layout = layout,
        .box = Box::编辑框3,
        .prefix = MORVALE_TEXT("您的IP属地："),
    };
    return page;
}

} // namespace morvale
