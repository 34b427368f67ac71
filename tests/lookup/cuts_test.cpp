// The four page cuts, each on a table of fixture pages: the expected page form, and
// the failure cases where markers are missing, doubled, in other case or hidden
// behind a NUL byte. The page bytes go through bytesToText first, as in a lookup.

#include "lookup/page_markers.h"
#include "lookup/recipes.h"
#include "page_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::bytesOf;
using testing::gbk;
using testing::readPageFile;

struct CutCase {
    std::string name;
    std::string page;     ///< fixture file under tests/support/pages
    std::string expected; ///< code page 936 bytes
};

void PrintTo(const CutCase& row, std::ostream* out)
{
    *out << row.name << " (" << row.page << ")";
}

std::string rowName(const ::testing::TestParamInfo<CutCase>& info)
{
    return info.param.name;
}

Text pageText(const std::string& file)
{
    return bytesToText(Bytes(readPageFile(file)));
}

// --- Primary external-address page -------------------------------------------------

class ExternalAddressPrimaryCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(ExternalAddressPrimaryCut, CutsTheExpectedBytes)
{
    EXPECT_EQ(bytesOf(cutExternalAddressPrimary(pageText(GetParam().page))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ExternalAddressPrimaryCut,
    ::testing::ValuesIn(std::vector<CutCase>{
        {"expected_form", "address_primary_expected.html", "203.0.113.7"},
        {"seven_byte_address", "address_primary_seven_byte_address.html", "1.2.3.4"},
        {"fourteen_byte_address", "address_primary_fourteen_byte_address.html", "10.100.200.255"},
        // Its "]" is the 16th byte after the marker, outside the 15 looked at.
        {"fifteen_byte_address_is_lost", "address_primary_fifteen_byte_address.html", ""},
        {"closing_right_after_marker", "address_primary_closing_right_after_marker.html", ""},
        {"closing_beyond_window", "address_primary_closing_beyond_window.html", ""},
        // Without "><center>" the 15 bytes from position 8 are taken.
        {"marker_absent_cuts_from_byte_8", "address_primary_marker_absent.html", "0123456789"},
        {"marker_absent_no_closing", "address_primary_marker_absent_no_closing.html", ""},
        {"short_page_without_marker", "address_primary_short_without_marker.html", ""},
        {"lead_absent", "address_primary_lead_absent.html", "198.51.100.23"},
        // Every occurrence of the lead goes, not only the first.
        {"lead_twice_every_one_removed", "address_primary_lead_twice.html", "203.0.113.7"},
        {"marker_twice_first_counts", "address_primary_marker_twice.html", "203.0.113.7"},
        {"nul_hides_the_rest", "address_primary_nul_before_marker.html", "ab"},
        {"markers_in_other_case", "address_primary_other_case.html", "203.0.113.7"},
        {"empty_page", "address_primary_empty.html", ""},
    }),
    rowName);

// --- Backup external-address page --------------------------------------------------

class ExternalAddressBackupCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(ExternalAddressBackupCut, CutsTheExpectedBytes)
{
    EXPECT_EQ(bytesOf(cutExternalAddressBackup(pageText(GetParam().page))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ExternalAddressBackupCut,
    ::testing::ValuesIn(std::vector<CutCase>{
        {"expected_form", "address_backup_expected.html", "198.51.100.23"},
        {"fourteen_byte_address", "address_backup_fourteen_byte_address.html", "10.100.200.255"},
        {"fifteen_byte_address_is_lost", "address_backup_fifteen_byte_address.html", ""},
        {"closing_right_after_marker", "address_backup_closing_right_after_marker.html", ""},
        {"closing_beyond_window", "address_backup_closing_beyond_window.html", ""},
        // Without "var ipaddress = '" the 15 bytes from position 16 are taken.
        {"marker_absent_cuts_from_byte_16", "address_backup_marker_absent.html", "0123456789ab"},
        {"marker_absent_no_closing", "address_backup_marker_absent_no_closing.html", ""},
        {"short_page_without_marker", "address_backup_short_without_marker.html", ""},
        {"marker_twice_first_counts", "address_backup_marker_twice.html", "198.51.100.23"},
        {"nul_hides_the_rest", "address_backup_nul_before_marker.html", "0123"},
        {"markers_in_other_case", "address_backup_other_case.html", "198.51.100.23"},
        {"empty_page", "address_backup_empty.html", ""},
    }),
    rowName);

// --- Primary location page ---------------------------------------------------------

class LocationPrimaryCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(LocationPrimaryCut, CutsTheExpectedBytes)
{
    EXPECT_EQ(bytesOf(cutLocationPrimary(pageText(GetParam().page))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LocationPrimaryCut,
    ::testing::ValuesIn(std::vector<CutCase>{
        // The byte before "</td></tr>" is never part of the place.
        {"expected_form", "location_primary_expected.html", gbk("广东省深圳市 电信")},
        {"one_byte_place", "location_primary_one_byte_place.html", "X"},
        // The rest after the leading marker stops short of the page's last byte, so an
        // end marker that closes the page is never found.
        {"end_marker_at_last_byte_is_cut_off", "location_primary_end_at_last_byte.html", ""},
        // With no trailing byte the last character loses its second byte.
        {"no_trailing_byte_halves_last_character", "location_primary_no_trailing_byte.html",
         gbk("广东省").substr(0, 5)},
        {"end_before_start", "location_primary_end_before_start.html", ""},
        {"end_right_behind_start", "location_primary_end_right_behind_start.html", ""},
        {"end_one_byte_behind_start", "location_primary_end_one_byte_behind_start.html", ""},
        {"end_absent", "location_primary_end_absent.html", ""},
        // Without "您来自：</td><td>" the rest is cut from its position 16 to e - 2.
        {"start_absent_cuts_from_byte_16", "location_primary_start_absent.html", gbk("><td>广东")},
        {"start_absent_end_early", "location_primary_start_absent_end_early.html", ""},
        // Without the leading marker the rest is the page from byte 18 to its last byte but one.
        {"lead_absent", "location_primary_lead_absent.html", gbk("北京市 联通")},
        {"lead_absent_end_at_last_byte", "location_primary_lead_absent_end_at_last_byte.html", ""},
        {"nul_hides_the_rest", "location_primary_nul_before_lead.html", ""},
        {"markers_in_other_case", "location_primary_other_case.html", gbk("广东省深圳市 电信")},
        {"markers_twice_first_counts", "location_primary_markers_twice.html", gbk("广东省 电信")},
        {"empty_page", "location_primary_empty.html", ""},
    }),
    rowName);

// --- Backup location page ----------------------------------------------------------

class LocationBackupCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(LocationBackupCut, CutsTheExpectedBytes)
{
    EXPECT_EQ(bytesOf(cutLocationBackup(pageText(GetParam().page))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LocationBackupCut,
    ::testing::ValuesIn(std::vector<CutCase>{
        {"expected_form", "location_backup_expected.html", gbk("北京市 联通")},
        {"end_marker_at_last_byte_is_cut_off", "location_backup_end_at_last_byte.html", ""},
        {"end_before_start", "location_backup_end_before_start.html", ""},
        {"end_right_behind_start", "location_backup_end_right_behind_start.html", ""},
        {"end_absent", "location_backup_end_absent.html", ""},
        // Without "<span class=" the rest is cut from its position 15 to e - 1.
        {"start_absent_cuts_from_byte_15", "location_backup_start_absent.html", gbk("北京市")},
        {"start_absent_end_early", "location_backup_start_absent_end_early.html", ""},
        // Without the leading marker the rest is the page from byte 23 to its last byte but one.
        {"lead_absent", "location_backup_lead_absent.html", gbk("北京市 联通")},
        {"lead_absent_end_at_last_byte", "location_backup_lead_absent_end_at_last_byte.html", ""},
        {"nul_hides_the_rest", "location_backup_nul_before_lead.html", ""},
        {"markers_in_other_case", "location_backup_other_case.html", gbk("北京市 联通")},
        {"markers_twice_first_counts", "location_backup_markers_twice.html", gbk("北京市 联通")},
        {"empty_page", "location_backup_empty.html", ""},
    }),
    rowName);

// --- Markers -----------------------------------------------------------------------

// The recipes count fixed offsets from their markers; those offsets are only right
// while each marker has the byte length its constant says.
TEST(PageMarkers, ByteLengthsMatchTheOffsetsCounted)
{
    struct Row {
        const char* name;
        const Text& marker;
        Int length;
    };
    using namespace markers;
    const Row rows[] = {
        {"address primary lead", addressPrimaryLead(), 15},
        {"address primary start", addressPrimaryStart(), kAddressPrimaryStartLength},
        {"address backup start", addressBackupStart(), kAddressBackupStartLength},
        {"location primary lead", locationPrimaryLead(), kLocationPrimaryLeadLength},
        {"location primary start", locationPrimaryStart(), kLocationPrimaryStartLength},
        {"location primary end", locationPrimaryEnd(), 10},
        {"location backup lead", locationBackupLead(), kLocationBackupLeadLength},
        {"location backup start", locationBackupStart(), kLocationBackupStartLength},
        {"location backup end", locationBackupEnd(), 11},
    };
    for (const Row& row : rows)
        EXPECT_EQ(textLength(row.marker), row.length) << row.name;
    EXPECT_EQ(kAddressPrimaryStartLength, 9);
    EXPECT_EQ(kAddressBackupStartLength, 17);
    EXPECT_EQ(kLocationPrimaryLeadLength, 19);
    EXPECT_EQ(kLocationPrimaryStartLength, 17);
    EXPECT_EQ(kLocationBackupLeadLength, 20);
    EXPECT_EQ(kLocationBackupStartLength, 12);
}

TEST(PageMarkers, FullWidthColonIsCodePage936)
{
    // "：" is A3 BA; a marker converted any other way would never match a page.
    const std::string lead = bytesOf(markers::locationPrimaryLead());
    EXPECT_EQ(lead.substr(8, 2), "\xA3\xBA");
    EXPECT_EQ(bytesOf(markers::addressPrimaryLead()).substr(12, 3), "\xA3\xBA[");
}

} // namespace
} // namespace morvale
