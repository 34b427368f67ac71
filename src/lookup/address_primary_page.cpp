// The primary external-address page, "/ip2city.asp". The address stands right
// after "><center>" once every "您的IP地址是：[" has been removed, and is closed by "]":
//
//     <tr><td><center>您的IP地址是：[203.0.113.7] 来自：广东省深圳市 电信</center></td>

#include "lookup/lookup_page.h"
#include "lookup/recipe_steps.h"
#include "lookup/recipes.h"
#include "text/cp936.h"

namespace morvale {

namespace {

/// Removed from the page before the search; it stands between marker and address.
const Text& lead()
{
    return MORVALE_TEXT("您的IP地址是：[");
}
constexpr Int kLeadBytes = 15;

/// The address follows this marker once the lead has been removed.
const Text& start()
{
    return MORVALE_TEXT("><center>");
}
constexpr Int kStartBytes = 9;

/// Closes the address.
const Text& end()
{
    return MORVALE_TEXT("]");
}
constexpr Int kEndBytes = 1;

// No "><center>" may stand before the address's: the first one counts.
Text layout(const Text& address, const Text& place)
{
    return concatText(MORVALE_TEXT("<html><head><title>IP</title></head><body>\n"
                                   "<table align=\"center\"><tr><td"),
                      start(), lead(), address, end(), MORVALE_TEXT(" 来自："), place,
                      MORVALE_TEXT("</center></td></tr></table>\n</body></html>\n"));
}

} // namespace

Text cutExternalAddressPrimary(const Text& page)
{
    using namespace recipe;
    // replaceSubtext's flag asks the other way round: whether the case counts.
    const bool caseSensitive = !kIgnoreCase;
    const Text t = replaceSubtext(page, lead(), Text(), kFromStart, kEveryOccurrence, caseSensitive);
    const Int p = findText(t, start(), kFromStart, kIgnoreCase);
    const Text m = textMid(t, p + kStartBytes, kAddressWindow);
    const Int q = findText(m, end(), kFromStart, kIgnoreCase);
    return textLeft(m, q - 1);
}

const LookupPage& externalAddressPrimaryPage()
{
    static const LookupPage page{
        .name = "address_primary",
        .host = &LookupHosts::addressPrimary,
        .path = MORVALE_TEXT("/ip2city.asp"),
        .markers = {{"lead", lead(), kLeadBytes}, {"start", start(), kStartBytes}, {"end", end(), kEndBytes}},
        .cut = cutExternalAddressPrimary,
        .layout = layout,
        .box = Box::编辑框1,
        .prefix = MORVALE_TEXT("你的外网IP地址是："),
    };
    return page;
}

} // namespace morvale
