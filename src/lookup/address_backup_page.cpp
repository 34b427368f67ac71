// The backup external-address page. The address follows "var ipaddress = '" and
// is closed by "'":
//
//     var ipaddress = '198.51.100.23';

#include "lookup/lookup_page.h"
#include "lookup/recipe_steps.h"
#include "lookup/recipes.h"
#include "text/cp936.h"

namespace morvale {

namespace {

/// The address follows this marker.
const Text& start()
{
    return MORVALE_TEXT("var ipaddress = '");
}
constexpr Int kStartBytes = 17;

/// Closes the address.
const Text& end()
{
    return MORVALE_TEXT("'");
}
constexpr Int kEndBytes = 1;

Text layout(const Text& address, const Text& place)
{
    return concatText(MORVALE_TEXT("<html><head><title>IPv6</title></head><body>\n"
                                   "<script type=\"text/javascript\">\n"),
                      start(), address, end(), MORVALE_TEXT(";\nvar ipplace = '"), place,
                      MORVALE_TEXT("';\ndocument.write(ipaddress);\n</script>\n</body></html>\n"));
}

} // namespace

Text cutExternalAddressBackup(const Text& page)
{
    using namespace recipe;
    const Int p = findText(page, start(), kFromStart, kIgnoreCase);
    const Text m = textMid(page, p + kStartBytes, kAddressWindow);
    const Int q = findText(m, end(), kFromStart, kIgnoreCase);
    return textLeft(m, q - 1);
}

const LookupPage& externalAddressBackupPage()
{
    static const LookupPage page{
        .name = "address_backup",
        .host = &LookupHosts::addressBackup,
        // The query is part of the page's address; it goes out unescaped.
        .path = MORVALE_TEXT("/templates/ipv6man/?id='ipv6'/></iframe>"),
        .markers = {{"start", start(), kStartBytes}, {"end", end(), kEndBytes}},
        .cut = cutExternalAddressBackup,
        .layout = layout,
        .box = Box::编辑框5,
        .prefix = MORVALE_TEXT("你的外网IP地址是："),
    };
    return page;
}

} // namespace morvale
