// The four page cuts on arbitrary page bytes. AddressSanitizer catches any read
// outside the page; the checks below catch results that no page could give.

#include "lookup/lookup_page.h"
#include "lookup/recipe_steps.h"
#include "lookup/recipes.h"
#include "text/text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using morvale::Text;

namespace {

[[noreturn]] void fail(const char* cut, const char* why, const Text& result)
{
    std::fprintf(stderr, "%s: %s (result of %d bytes: %s)\n", cut, why, result.length(), result.c_str());
    std::abort();
}

void checkText(const char* cut, const Text& result)
{
    if (result.view().find('\0') != std::string_view::npos)
        fail(cut, "the result holds a NUL byte", result);
}

/// An address cut keeps only what precedes the first closing byte that starts a
/// character within the window; a closing byte may still stand in the result as
/// the second byte of a two-byte character.
void checkAddress(const char* cut, const Text& result, const Text& closing)
{
    checkText(cut, result);
    if (result.length() >= morvale::recipe::kAddressWindow)
        fail(cut, "the result is longer than the address window allows", result);
    if (morvale::findText(result, closing, 1, true) != -1)
        fail(cut, "the result holds its closing byte as a character", result);
}

/// A location cut is one stretch of the page text.
void checkLocation(const char* cut, const Text& result, const Text& page)
{
    checkText(cut, result);
    if (page.view().find(result.view()) == std::string_view::npos)
        fail(cut, "the result is not a stretch of the page", result);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // libFuzzer hands over a heap copy of exactly `size` bytes, so the page ends
    // where the allocation ends and any read past it is reported.
    const morvale::Bytes body(std::string_view(reinterpret_cast<const char*>(data), size));
    const Text page = morvale::bytesToText(body);
    checkAddress("cutExternalAddressPrimary", morvale::cutExternalAddressPrimary(page),
                 morvale::externalAddressPrimaryPage().marker("end")->text);
    checkAddress("cutExternalAddressBackup", morvale::cutExternalAddressBackup(page),
                 morvale::externalAddressBackupPage().marker("end")->text);
    checkLocation("cutLocationPrimary", morvale::cutLocationPrimary(page), page);
    checkLocation("cutLocationBackup", morvale::cutLocationBackup(page), page);
    return 0;
}
