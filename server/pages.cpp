#include "pages.h"

#include "lookup/lookup_page.h"
#include "text/cp936.h"

namespace morvale::lookupd {

namespace {

// The four answers are laid out by the client's own page definitions
// (src/lookup/*_page.cpp), so a page's markers, offsets and form are written once.
const LookupPage& definitionOf(Page page)
{
    switch (page) {
    case Page::ExternalAddressPrimary:
        return externalAddressPrimaryPage();
    case Page::ExternalAddressBackup:
        return externalAddressBackupPage();
    case Page::LocationPrimary:
        return locationPrimaryPage();
    case Page::LocationBackup:
        break;
    }
    return locationBackupPage();
}

/// The path of `page`'s request target, without its query.
std::string_view pathOf(const LookupPage& page)
{
    const std::string_view target = page.path.view();
    return target.substr(0, target.find('?'));
}

} // namespace

bool canWriteCodePage936()
{
    // "本机地址", the place of a loopback caller, as code page 936 writes it.
    return utf8ToCp936("本机地址").view() == "\xb1\xbe\xbb\xfa\xb5\xd8\xd6\xb7";
}

std::optional<Page> pageForPath(std::string_view path)
{
    for (const Page page : {Page::ExternalAddressPrimary, Page::ExternalAddressBackup, Page::LocationPrimary,
                            Page::LocationBackup}) {
        const std::string_view own = pathOf(definitionOf(page));
        if (path == own)
            return page;
        // A folder's page is also answered without the folder's closing slash.
        if (own.size() > 1 && own.ends_with('/') && path == own.substr(0, own.size() - 1))
            return page;
    }
    return std::nullopt;
}

std::string renderPage(Page page, const Text& address, const Text& place)
{
    return std::string(definitionOf(page).layout(address, place).view());
}

} // namespace morvale::lookupd
