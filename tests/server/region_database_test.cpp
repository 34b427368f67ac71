#include "region_database.h"
#include "region_database_image.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace morvale::lookupd {
namespace {

using testing::ipv4;
using testing::makeRegionDatabaseImage;
using testing::sampleDatabase;
using testing::sampleRanges;

struct FindCase {
    const char* name;
    std::uint32_t address;
    const char* record; // nullptr: not found

    friend void PrintTo(const FindCase& row, std::ostream* out) { *out << row.name; }
};

class FindRegion : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindRegion, FindsTheRangeHoldingTheAddress)
{
    const RegionDatabase& database = sampleDatabase();
    const auto& c = GetParam();
    const auto record = database.findRegion(c.address);
    if (c.record == nullptr) {
        EXPECT_FALSE(record) << *record;
    } else {
        ASSERT_TRUE(record);
        EXPECT_EQ(*record, c.record);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindRegion,
    ::testing::Values(FindCase{"FirstAddressOfAll", 0, "澳大利亚|0|0|0|0"},
                      FindCase{"LastOfFirstRange", ipv4(1, 0, 0, 255), "澳大利亚|0|0|0|0"},
                      FindCase{"GapAfterFirstRange", ipv4(1, 0, 1, 0), nullptr},
                      FindCase{"GapJustBeforeMiddle", ipv4(1, 2, 2, 255), nullptr},
                      FindCase{"FirstOfMiddleRange", ipv4(1, 2, 3, 0), "中国|0|广东省|深圳市|电信"},
                      FindCase{"InsideMiddleRange", ipv4(1, 2, 3, 4), "中国|0|广东省|深圳市|电信"},
                      FindCase{"LastOfMiddleRange", ipv4(1, 2, 3, 255), "中国|0|广东省|深圳市|电信"},
                      FindCase{"GapBetween", ipv4(5, 6, 7, 8), nullptr},
                      FindCase{"FirstOfLastRange", ipv4(8, 8, 8, 0), "美国|0|0|0|谷歌"},
                      FindCase{"LastAddressOfAll", 0xffffffffu, "美国|0|0|0|谷歌"}),
    testing::RowName());

TEST(RegionDatabase, SearchesEveryRangeOfALargerIndex)
{
    // Enough ranges that the search takes many halvings; every range, its edges and
    // the gaps beside it must come out right.
    std::vector<testing::RegionRange> ranges;
    for (std::uint32_t i = 0; i < 1000; ++i)
        ranges.push_back({i * 100 + 10, i * 100 + 59, "r" + std::to_string(i) + "|0|0|0|0"});
    const auto database = RegionDatabase::fromImage(makeRegionDatabaseImage(ranges));
    ASSERT_TRUE(database) << database.reason();
    EXPECT_EQ(database->rangeCount(), 1000u);
    for (std::uint32_t i = 0; i < 1000; ++i) {
        const std::string expected = "r" + std::to_string(i) + "|0|0|0|0";
        ASSERT_EQ(database->findRegion(i * 100 + 10).value_or("missing"), expected);
        ASSERT_EQ(database->findRegion(i * 100 + 59).value_or("missing"), expected);
        ASSERT_FALSE(database->findRegion(i * 100 + 9));
        ASSERT_FALSE(database->findRegion(i * 100 + 60));
    }
    EXPECT_FALSE(database->findRegion(0xffffffffu));
}

TEST(RegionDatabase, OneRangeDatabaseWorks)
{
    const auto database = RegionDatabase::fromImage(
        makeRegionDatabaseImage({{ipv4(9, 0, 0, 0), ipv4(9, 0, 0, 0), "x|0|0|0|0"}}));
    ASSERT_TRUE(database) << database.reason();
    EXPECT_EQ(database->findRegion(ipv4(9, 0, 0, 0)).value_or(""), "x|0|0|0|0");
    EXPECT_FALSE(database->findRegion(ipv4(8, 255, 255, 255)));
    EXPECT_FALSE(database->findRegion(ipv4(9, 0, 0, 1)));
}

std::string withLe32(std::string image, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return image;
}

TEST(RegionDatabase, RejectsImagesThatAreNotDatabases)
{
    const std::string good = makeRegionDatabaseImage(sampleRanges());
    const std::uint32_t firstIndex = static_cast<std::uint32_t>(good.size() - 36);
    const struct {
        const char* name;
        std::string image;
    } cases[] = {
        {"Empty", ""},
        {"HeaderOnly", good.substr(0, 8)},
        {"TextFile", std::string("country|area|province|city|isp\n") + std::string(40, 'x')},
        {"LastIndexBeforeFirst", withLe32(good, 4, firstIndex - 12)},
        {"IndexNotWholeBlocks", withLe32(good, 4, firstIndex + 13)},
        {"IndexPastTheEnd", withLe32(good, 4, static_cast<std::uint32_t>(good.size()))},
        {"IndexInsideHeader", withLe32(good, 0, 2)},
        {"Truncated", good.substr(0, good.size() - 1)},
    };
    for (const auto& c : cases) {
        const auto database = RegionDatabase::fromImage(c.image);
        EXPECT_FALSE(database) << c.name;
        EXPECT_FALSE(database.reason().empty()) << c.name;
    }
}

TEST(RegionDatabase, RecordPointingOutsideTheFileIsNotFound)
{
    std::string image = makeRegionDatabaseImage(sampleRanges());
    // The middle range's data pointer: length 255 at an offset near the end.
    const std::size_t middlePointer = image.size() - 36 + 12 + 8;
    image = withLe32(image, middlePointer, (255u << 24) | static_cast<std::uint32_t>(image.size() - 10));
    // And the last range's record claims a length shorter than its city id.
    image = withLe32(image, image.size() - 4, (2u << 24) | 8u);
    const auto database = RegionDatabase::fromImage(image);
    ASSERT_TRUE(database) << database.reason();
    EXPECT_FALSE(database->findRegion(ipv4(1, 2, 3, 4)));
    EXPECT_FALSE(database->findRegion(ipv4(8, 8, 8, 8)));
    EXPECT_EQ(database->findRegion(0).value_or(""), "澳大利亚|0|0|0|0");
}

class RegionDatabaseFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("lookupd-db-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string write(const std::string& name, const std::string& bytes)
    {
        const auto path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path m_dir;
};

TEST_F(RegionDatabaseFile, LoadsAFile)
{
    const auto database =
        RegionDatabase::load(write("ip2region.db", makeRegionDatabaseImage(sampleRanges())));
    ASSERT_TRUE(database) << database.reason();
    EXPECT_EQ(database->findRegion(ipv4(1, 2, 3, 200)).value_or(""), "中国|0|广东省|深圳市|电信");
}

TEST_F(RegionDatabaseFile, MissingFileDirectoryAndJunkGiveReasons)
{
    const std::string missing = (m_dir / "missing.db").string();
    const auto absent = RegionDatabase::load(missing);
    EXPECT_FALSE(absent);
    EXPECT_NE(absent.reason().find(missing), std::string::npos) << absent.reason();
    EXPECT_NE(absent.reason().find("No such file"), std::string::npos) << absent.reason();

    const auto directory = RegionDatabase::load(m_dir.string());
    EXPECT_FALSE(directory);
    EXPECT_FALSE(directory.reason().empty());

    const auto junk = RegionDatabase::load(write("junk.db", "<html>not a database</html>"));
    EXPECT_FALSE(junk);
    EXPECT_NE(junk.reason().find("not an ip2region database"), std::string::npos) << junk.reason();
}

} // namespace
} // namespace morvale::lookupd
