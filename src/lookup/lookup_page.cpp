#include "lookup/lookup_page.h"

namespace morvale {

const PageMarker* LookupPage::marker(std::string_view role) const
{
    for (const PageMarker& each : markers) {
        if (each.role == role)
            return &each;
    }
    return nullptr;
}

const std::array<const LookupPage*, 4>& lookupPages()
{
    static const std::array<const LookupPage*, 4> pages = {
        &externalAddressPrimaryPage(),
        &externalAddressBackupPage(),
        &locationPrimaryPage(),
        &locationBackupPage(),
    };
    return pages;
}

} // namespace morvale
