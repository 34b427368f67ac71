// The four page cuts on one table of fixture pages: the expected page form, and
// the failure cases where markers are missing, doubled, in other case or hidden
// behind a NUL byte. The page bytes go through bytesToText first, as in a lookup.

#include "lookup/lookup_page.h"
#include "lookup/recipes.h"
#include "page_files.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::bytesOf;
using testing::cp936;
using testing::readPageFile;

struct CutCase {
    std::string name;
    Text (*cut)(const Text&);
    std::string page;     ///< fixture file under tests/support/pages
    std::string expected; ///< code page 936 bytes

    friend void PrintTo(const CutCase& row, std::ostream* out)
    {
        *out << row.name << " (" << row.page << ")";
    }
};

Text pageText(const std::string& file)
{
    return bytesToText(Bytes(readPageFile(file)));
}

class PageCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(PageCut, CutsTheExpectedBytes)
{
    EXPECT_EQ(bytesOf(GetParam().cut(pageText(GetParam().page))), GetParam().expected);
}

const auto primaryAddress = cutExternalAddressPrimary;
const auto backupAddress = cutExternalAddressBackup;
const auto primaryLocation = cutLocationPrimary;
const auto backupLocation = cutLocationBackup;

INSTANTIATE_TEST_SUITE_P(
    Pages, PageCut,
    ::testing::ValuesIn(std::vector<CutCase>{
        // --- Primary external-address page ---------------------------------------------
        {"address_primary_expected_form", primaryAddress, "address_primary_expected.html", "203.0.113.7"},
        {"address_primary_seven_byte_address", primaryAddress, "address_primary_seven_byte_address.html",
         "1.2.3.4"},
        {"address_primary_fourteen_byte_address", primaryAddress,
         "address_primary_fourteen_byte_address.html", "10.100.200.255"},
        // Its "]" is the 16th byte after the marker, outside the 15 looked at.
        {"address_primary_fifteen_byte_address_is_lost", primaryAddress,
         "address_primary_fifteen_byte_address.html", ""},
        {"address_primary_closing_right_after_marker", primaryAddress,
         "address_primary_closing_right_after_marker.html", ""},
        {"address_primary_closing_beyond_window", primaryAddress,
         "address_primary_closing_beyond_window.html", ""},
        // Without "><center>" the 15 bytes from position 8 are taken.
        {"address_primary_marker_absent_cuts_from_byte_8", primaryAddress,
         "address_primary_marker_absent.html", "0123456789"},
        {"address_primary_marker_absent_no_closing", primaryAddress,
         "address_primary_marker_absent_no_closing.html", ""},
        {"address_primary_short_page_without_marker", primaryAddress,
         "address_primary_short_without_marker.html", ""},
        {"address_primary_lead_absent", primaryAddress, "address_primary_lead_absent.html", "198.51.100.23"},
        // Every occurrence of the lead goes, not only the first.
        {"address_primary_lead_twice_every_one_removed", primaryAddress, "address_primary_lead_twice.html",
         "203.0.113.7"},
        {"address_primary_marker_twice_first_counts", primaryAddress, "address_primary_marker_twice.html",
         "203.0.113.7"},
        {"address_primary_nul_hides_the_rest", primaryAddress, "address_primary_nul_before_marker.html",
         "ab"},
        {"address_primary_markers_in_other_case", primaryAddress, "address_primary_other_case.html",
         "203.0.113.7"},
        {"address_primary_empty_page", primaryAddress, "address_primary_empty.html", ""},

        // --- Backup external-address page ----------------------------------------------
        {"address_backup_expected_form", backupAddress, "address_backup_expected.html", "198.51.100.23"},
        {"address_backup_fourteen_byte_address", backupAddress, "address_backup_fourteen_byte_address.html",
         "10.100.200.255"},
        {"address_backup_fifteen_byte_address_is_lost", backupAddress,
         "address_backup_fifteen_byte_address.html", ""},
        {"address_backup_closing_right_after_marker", backupAddress,
         "address_backup_closing_right_after_marker.html", ""},
        {"address_backup_closing_beyond_window", backupAddress, "address_backup_closing_beyond_window.html",
         ""},
        // Without "var ipaddress = '" the 15 bytes from position 16 are taken.
        {"address_backup_marker_absent_cuts_from_byte_16", backupAddress, "address_backup_marker_absent.html",
         "0123456789ab"},
        {"address_backup_marker_absent_no_closing", backupAddress,
         "address_backup_marker_absent_no_closing.html", ""},
        {"address_backup_short_page_without_marker", backupAddress,
         "address_backup_short_without_marker.html", ""},
        {"address_backup_marker_twice_first_counts", backupAddress, "address_backup_marker_twice.html",
         "198.51.100.23"},
        {"address_backup_nul_hides_the_rest", backupAddress, "address_backup_nul_before_marker.html", "0123"},
        {"address_backup_markers_in_other_case", backupAddress, "address_backup_other_case.html",
         "198.51.100.23"},
        {"address_backup_empty_page", backupAddress, "address_backup_empty.html", ""},

        // --- Primary location page -----------------------------------------------------
        // The byte before "</td></tr>" is never part of the place.
        {"location_primary_expected_form", primaryLocation, "location_primary_expected.html",
         bytesOf(cp936("广东省深圳市 电信"))},
        {"location_primary_one_byte_place", primaryLocation, "location_primary_one_byte_place.html", "X"},
        // The rest after the leading marker stops short of the page's last byte, so an
        // end marker that closes the page is never found.
        {"location_primary_end_marker_at_last_byte_is_cut_off", primaryLocation,
         "location_primary_end_at_last_byte.html", ""},
        // With no trailing byte the last character loses its second byte.
        {"location_primary_no_trailing_byte_halves_last_character", primaryLocation,
         "location_primary_no_trailing_byte.html", bytesOf(cp936("广东省")).substr(0, 5)},
        {"location_primary_end_before_start", primaryLocation, "location_primary_end_before_start.html", ""},
        {"location_primary_end_right_behind_start", primaryLocation,
         "location_primary_end_right_behind_start.html", ""},
        {"location_primary_end_one_byte_behind_start", primaryLocation,
         "location_primary_end_one_byte_behind_start.html", ""},
        {"location_primary_end_absent", primaryLocation, "location_primary_end_absent.html", ""},
        // Without "您来自：</td><td>" the rest is cut from its position 16 to e - 2.
        {"location_primary_start_absent_cuts_from_byte_16", primaryLocation,
         "location_primary_start_absent.html", bytesOf(cp936("><td>广东"))},
        {"location_primary_start_absent_end_early", primaryLocation,
         "location_primary_start_absent_end_early.html", ""},
        // Without the leading marker the rest is the page from byte 18 to its last byte but one.
        {"location_primary_lead_absent", primaryLocation, "location_primary_lead_absent.html",
         bytesOf(cp936("北京市 联通"))},
        {"location_primary_lead_absent_end_at_last_byte", primaryLocation,
         "location_primary_lead_absent_end_at_last_byte.html", ""},
        {"location_primary_nul_hides_the_rest", primaryLocation, "location_primary_nul_before_lead.html", ""},
        {"location_primary_markers_in_other_case", primaryLocation, "location_primary_other_case.html",
         bytesOf(cp936("广东省深圳市 电信"))},
        {"location_primary_markers_twice_first_counts", primaryLocation,
         "location_primary_markers_twice.html", bytesOf(cp936("广东省 电信"))},
        {"location_primary_empty_page", primaryLocation, "location_primary_empty.html", ""},

        // --- Backup location page ------------------------------------------------------
        {"location_backup_expected_form", backupLocation, "location_backup_expected.html",
         bytesOf(cp936("北京市 联通"))},
        {"location_backup_end_marker_at_last_byte_is_cut_off", backupLocation,
         "location_backup_end_at_last_byte.html", ""},
        {"location_backup_end_before_start", backupLocation, "location_backup_end_before_start.html", ""},
        {"location_backup_end_right_behind_start", backupLocation,
         "location_backup_end_right_behind_start.html", ""},
        {"location_backup_end_absent", backupLocation, "location_backup_end_absent.html", ""},
        // Without "<span class=" the rest is cut from its position 15 to e - 1.
        {"location_backup_start_absent_cuts_from_byte_15", backupLocation,
         "location_backup_start_absent.html", bytesOf(cp936("北京市"))},
        {"location_backup_start_absent_end_early", backupLocation,
         "location_backup_start_absent_end_early.html", ""},
        // Without the leading marker the rest is the page from byte 23 to its last byte but one.
        {"location_backup_lead_absent", backupLocation, "location_backup_lead_absent.html",
         bytesOf(cp936("北京市 联通"))},
        {"location_backup_lead_absent_end_at_last_byte", backupLocation,
         "location_backup_lead_absent_end_at_last_byte.html", ""},
        {"location_backup_nul_hides_the_rest", backupLocation, "location_backup_nul_before_lead.html", ""},
        {"location_backup_markers_in_other_case", backupLocation, "location_backup_other_case.html",
         bytesOf(cp936("北京市 联通"))},
        {"location_backup_markers_twice_first_counts", backupLocation, "location_backup_markers_twice.html",
         bytesOf(cp936("北京市 联通"))},
        {"location_backup_empty_page", backupLocation, "location_backup_empty.html", ""},
    }),
    testing::RowName());

// --- Markers -----------------------------------------------------------------------

// The recipes count fixed offsets from their markers; those offsets are only right
// while each marker has the byte length the page's definition says.
TEST(PageMarkers, ByteLengthsMatchTheOffsetsCounted)
{
    struct Row {
        const char* name;
        const LookupPage& page;
        const char* role;
        Int bytes;
    };
    const Row rows[] = {
        {"address primary lead", externalAddressPrimaryPage(), "lead", 15},
        {"address primary start", externalAddressPrimaryPage(), "start", 9},
        {"address primary end", externalAddressPrimaryPage(), "end", 1},
        {"address backup start", externalAddressBackupPage(), "start", 17},
        {"address backup end", externalAddressBackupPage(), "end", 1},
        {"location primary lead", locationPrimaryPage(), "lead", 19},
        {"location primary start", locationPrimaryPage(), "start", 17},
        {"location primary end", locationPrimaryPage(), "end", 10},
        {"location backup lead", locationBackupPage(), "lead", 20},
        {"location backup start", locationBackupPage(), "start", 12},
        {"location backup end", locationBackupPage(), "end", 11},
    };
    for (const Row& row : rows) {
        const PageMarker* marker = row.page.marker(row.role);
        ASSERT_NE(marker, nullptr) << row.name;
        EXPECT_EQ(textLength(marker->text), row.bytes) << row.name;
        EXPECT_EQ(marker->bytes, row.bytes) << row.name;
    }
    // Any marker a page gains later is held to its length as well.
    for (const LookupPage* page : lookupPages()) {
        for (const PageMarker& marker : page->markers)
            EXPECT_EQ(textLength(marker.text), marker.bytes) << page->name << " " << marker.role;
    }
}

TEST(PageMarkers, FullWidthColonIsCodePage936)
{
    // "：" is A3 BA; a marker converted any other way would never match a page.
    const std::string lead = bytesOf(locationPrimaryPage().marker("lead")->text);
    EXPECT_EQ(lead.substr(8, 2), "\xA3\xBA");
    EXPECT_EQ(bytesOf(externalAddressPrimaryPage().marker("lead")->text).substr(12, 3), "\xA3\xBA[");
}

TEST(PageMarkers, AnUnknownRoleIsNone)
{
    EXPECT_EQ(externalAddressBackupPage().marker("lead"), nullptr);
    EXPECT_EQ(locationPrimaryPage().marker(""), nullptr);
}

// --- The pages ---------------------------------------------------------------------

TEST(LookupPages, AreTheFourInRecipeOrderEachWithItsOwnCut)
{
    const std::array<const LookupPage*, 4>& pages = lookupPages();
    EXPECT_EQ(pages[0], &externalAddressPrimaryPage());
    EXPECT_EQ(pages[1], &externalAddressBackupPage());
    EXPECT_EQ(pages[2], &locationPrimaryPage());
    EXPECT_EQ(pages[3], &locationBackupPage());
    EXPECT_EQ(pages[0]->cut, &cutExternalAddressPrimary);
    EXPECT_EQ(pages[1]->cut, &cutExternalAddressBackup);
    EXPECT_EQ(pages[2]->cut, &cutLocationPrimary);
    EXPECT_EQ(pages[3]->cut, &cutLocationBackup);
}

// A page laid out by its definition is one its cut reads exactly, for the longest
// address the page can carry: what morvale-lookupd serves, the client understands.
TEST(LookupPages, LayoutIsReadBackByTheCut)
{
    struct Row {
        const LookupPage& page;
        const char* address;
        const char* place;
        const char* expected;
    };
    const Row rows[] = {
        {externalAddressPrimaryPage(), "100.100.100.10", "未知", "100.100.100.10"},
        {externalAddressBackupPage(), "100.100.100.10", "未知", "100.100.100.10"},
        {locationPrimaryPage(), "255.255.255.254", "中国广东省深圳市 电信", "中国广东省深圳市 电信"},
        {locationBackupPage(), "255.255.255.254", "中国广东省深圳市 电信", "中国广东省深圳市 电信"},
    };
    for (const Row& row : rows) {
        const Text page = row.page.layout(cp936(row.address), cp936(row.place));
        EXPECT_EQ(bytesOf(row.page.cut(page)), bytesOf(cp936(row.expected))) << row.page.name;
    }
}

} // namespace
} // namespace morvale
