// The cuts on generated pages. Pages of the expected form, with random addresses,
// places and marker letter case, give back exactly what was put in; pages glued
// together from random pieces never crash a cut, and what comes out always stands
// in the page. The seed is fixed, so a failure repeats.

#include "lookup/lookup_page.h"
#include "lookup/recipes.h"
#include "page_files.h"
#include "support/test_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace morvale {
namespace {

using testing::bytesOf;
using testing::cp936;
using testing::markerBytes;

/// Pages per generated test: enough to reach every piece in many orders, quick in
/// a sanitizer build.
constexpr int kPagesPerTest = 3000;
constexpr std::mt19937::result_type kSeed = 20261212;

class PageMaker {
public:
    explicit PageMaker(std::mt19937::result_type seed) : m_random(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    /// `text` with each ASCII letter in upper or lower case at random.
    std::string anyCase(std::string_view text)
    {
        std::string out(text);
        for (char& c : out) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                c = static_cast<char>(below(2) ? (c | 0x20) : (c & ~0x20));
        }
        return out;
    }

    /// A dotted address of `length` bytes (7 to 14): digits with three dots.
    std::string address(int length)
    {
        std::string out;
        const int digits = length - 3;
        int groups[4] = {1, 1, 1, 1};
        for (int extra = digits - 4; extra > 0;) {
            const int g = below(4);
            if (groups[g] < 3) {
                ++groups[g];
                --extra;
            }
        }
        for (int g = 0; g < 4; ++g) {
            if (g > 0)
                out += '.';
            for (int d = 0; d < groups[g]; ++d)
                out += static_cast<char>('0' + below(10));
        }
        return out;
    }

    /// A place of 1 to 8 characters, Chinese or ASCII, in code page 936.
    std::string place()
    {
        static const std::vector<std::string> pieces = {bytesOf(cp936("北京")),
                                                        bytesOf(cp936("广东省")),
                                                        bytesOf(cp936("深圳市")),
                                                        bytesOf(cp936("电信")),
                                                        bytesOf(cp936("联通")),
                                                        " ",
                                                        "A",
                                                        "z",
                                                        "9",
                                                        "-"};
        std::string out;
        for (int n = 1 + below(8); n > 0; --n)
            out += pieces[static_cast<std::size_t>(below(static_cast<int>(pieces.size())))];
        return out;
    }

    /// One random piece of a page: marker, closing byte, lone lead byte, text.
    std::string piece()
    {
        static const std::vector<std::string> pieces = [] {
            // Every marker of every page, and bytes that meet them halfway.
            std::vector<std::string> all;
            for (const LookupPage* page : lookupPages()) {
                for (const PageMarker& marker : page->markers)
                    all.push_back(bytesOf(marker.text));
            }
            for (const std::string& other :
                 {std::string("\"a\">"), std::string("\x81"), std::string("\xFE]"), std::string("1.2.3.4"),
                  bytesOf(cp936("北京市")), std::string(1, '\0'), std::string("<td>"), std::string(" ")})
                all.push_back(other);
            return all;
        }();
        return anyCase(pieces[static_cast<std::size_t>(below(static_cast<int>(pieces.size())))]);
    }

    std::string randomPage()
    {
        std::string page;
        for (int n = below(12); n > 0; --n)
            page += piece();
        return page;
    }

private:
    std::mt19937 m_random;
};

TEST(GeneratedPages, ExpectedFormGivesBackWhatWasPutIn)
{
    const LookupPage& addressPrimary = externalAddressPrimaryPage();
    const LookupPage& addressBackup = externalAddressBackupPage();
    const LookupPage& locationPrimary = locationPrimaryPage();
    const LookupPage& locationBackup = locationBackupPage();
    PageMaker make(kSeed);
    for (int i = 0; i < kPagesPerTest; ++i) {
        const std::string address = make.address(7 + make.below(8));
        const std::string place = make.place();
        const std::string head = "<html>" + std::string(static_cast<std::size_t>(make.below(40)), 'x');
        const std::string tail = "</table></html>\n";
        const auto marker = [&make](const LookupPage& page, const char* role) {
            return make.anyCase(markerBytes(page, role));
        };

        const std::string primaryAddressPage = head + make.anyCase("<td") + marker(addressPrimary, "start") +
                                               marker(addressPrimary, "lead") + address +
                                               marker(addressPrimary, "end") + tail;
        EXPECT_EQ(bytesOf(cutExternalAddressPrimary(Text(primaryAddressPage))), address)
            << primaryAddressPage;

        const std::string backupAddressPage =
            head + marker(addressBackup, "start") + address + marker(addressBackup, "end") + ";" + tail;
        EXPECT_EQ(bytesOf(cutExternalAddressBackup(Text(backupAddressPage))), address) << backupAddressPage;

        const std::string primaryLocationPage = head + marker(locationPrimary, "lead") + address +
                                                make.anyCase("</td><td>") + marker(locationPrimary, "start") +
                                                place + " " + marker(locationPrimary, "end") + tail;
        EXPECT_EQ(bytesOf(cutLocationPrimary(Text(primaryLocationPage))), place) << primaryLocationPage;

        const std::string backupLocationPage = head + marker(locationBackup, "lead") + "\"a\">" + address +
                                               make.anyCase("</span> ") + marker(locationBackup, "start") +
                                               "\"b\">" + place + marker(locationBackup, "end") + tail;
        EXPECT_EQ(bytesOf(cutLocationBackup(Text(backupLocationPage))), place) << backupLocationPage;

        // The pages as morvale-lookupd lays them out give back the same.
        const Text addressText(address);
        const Text placeText(place);
        for (const LookupPage* page : {&addressPrimary, &addressBackup})
            EXPECT_EQ(bytesOf(page->cut(page->layout(addressText, placeText))), address) << page->name;
        for (const LookupPage* page : {&locationPrimary, &locationBackup})
            EXPECT_EQ(bytesOf(page->cut(page->layout(addressText, placeText))), place) << page->name;

        if (::testing::Test::HasFailure())
            break;
    }
}

TEST(GeneratedPages, AnyPageCutsToBytesOfThatPage)
{
    PageMaker make(kSeed + 1);
    for (int i = 0; i < kPagesPerTest; ++i) {
        const Text page = bytesToText(Bytes(make.randomPage()));
        const std::string bytes = bytesOf(page);
        // The primary address page is cut after its lead has been removed.
        const std::string withoutLead = bytesOf(replaceSubtext(
            page, externalAddressPrimaryPage().marker("lead")->text, Text(), 1, -1, /*caseSensitive=*/false));

        const std::string primaryAddress = bytesOf(cutExternalAddressPrimary(page));
        const std::string backupAddress = bytesOf(cutExternalAddressBackup(page));
        const std::string primaryLocation = bytesOf(cutLocationPrimary(page));
        const std::string backupLocation = bytesOf(cutLocationBackup(page));

        // Both address cuts look at most 15 bytes and stop before the closing byte.
        EXPECT_LT(primaryAddress.size(), 15u) << bytes;
        EXPECT_LT(backupAddress.size(), 15u) << bytes;
        EXPECT_NE(withoutLead.find(primaryAddress), std::string::npos) << bytes;
        EXPECT_NE(bytes.find(backupAddress), std::string::npos) << bytes;
        EXPECT_NE(bytes.find(primaryLocation), std::string::npos) << bytes;
        EXPECT_NE(bytes.find(backupLocation), std::string::npos) << bytes;
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace morvale
