// The committed fixture pages are what the table in tests/support/fixture_pages.cpp
// makes from the page definitions now: a changed marker or page form that was not
// followed by `cmake --build <build> --target write_fixture_pages` shows here.

#include "page_files.h"
#include "support/fixture_pages.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

namespace morvale {
namespace {

using testing::fixturePages;
using testing::readPageFile;
using testing::withMarkers;

constexpr const char* kRewrite = "; rewrite them with: cmake --build <build> --target write_fixture_pages";

TEST(FixturePages, AreWhatTheTableMakes)
{
    std::set<std::string> made;
    for (const testing::FixturePage& page : fixturePages()) {
        EXPECT_TRUE(made.insert(page.file).second) << page.file << " is made twice";
        EXPECT_EQ(cp936ToUtf8(readPageFile(page.file)), cp936ToUtf8(page.bytes)) << page.file << kRewrite;
        EXPECT_EQ(readPageFile(page.file), page.bytes) << page.file << kRewrite;
    }
    for (const auto& entry : std::filesystem::directory_iterator(MORVALE_LOOKUP_PAGES_DIR)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(made.count(name) == 1) << name << " is in the folder but not in the table" << kRewrite;
    }
}

TEST(FixturePages, MarkersGoInByRoleAndInOtherCase)
{
    const LookupPage& page = locationBackupPage();
    EXPECT_EQ(withMarkers(page, "<p>{lead}\"a\">{END}"),
              std::string(utf8ToCp936("<p>你的IP：<span class=\"a\">").view()) + "</SPAN></P>");
    EXPECT_EQ(withMarkers(externalAddressPrimaryPage(), std::string_view("a\0{start}", 9)),
              std::string("a\0><center>", 11));
    EXPECT_THROW(withMarkers(externalAddressBackupPage(), "{lead}"), std::invalid_argument);
    EXPECT_THROW(withMarkers(page, "{lead"), std::invalid_argument);
}

} // namespace
} // namespace morvale
