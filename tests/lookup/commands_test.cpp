// The single-lookup commands write through a recording box sink: first the clear of
// their box, then the prefix and the value, the prefix alone when the value is empty.

#include "lookup/commands.h"
#include "page_files.h"
#include "support/http_test_server.h"
#include "support/recording_boxes.h"
#include "support/table_rows.h"
#include "test_hosts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::allHosts;
using testing::BoxWrite;
using testing::bytesOf;
using testing::closedLoopbackHost;
using testing::cp936;
using testing::HttpTestServer;
using testing::readPageFile;
using testing::RecordingBoxes;
using testing::ScriptedResponse;

struct CommandCase {
    std::string name;
    void (*command)(ResultBoxes&, const LookupHosts&);
    Text LookupHosts::*host;
    Box box;
    std::string target;
    std::string page;
    std::string prefixUtf8;
    std::string valueUtf8;

    friend void PrintTo(const CommandCase& row, std::ostream* out) { *out << row.name; }
};

class Command : public ::testing::TestWithParam<CommandCase> {};

TEST_P(Command, ClearsItsBoxThenShowsPrefixAndValue)
{
    const CommandCase& row = GetParam();
    HttpTestServer server;
    server.setResponse(row.target, ScriptedResponse::ok(readPageFile(row.page)));
    LookupHosts hosts = allHosts(closedLoopbackHost());
    hosts.*row.host = Text(server.hostPort());
    RecordingBoxes boxes;

    row.command(boxes, hosts);

    const std::vector<BoxWrite> expected{{row.box, Text()}, {row.box, cp936(row.prefixUtf8 + row.valueUtf8)}};
    EXPECT_EQ(boxes.writes(), expected);
}

TEST_P(Command, ShowsThePrefixAloneWhenTheDownloadFails)
{
    const CommandCase& row = GetParam();
    RecordingBoxes boxes;

    row.command(boxes, allHosts(closedLoopbackHost()));

    const std::vector<BoxWrite> expected{{row.box, Text()}, {row.box, cp936(row.prefixUtf8)}};
    EXPECT_EQ(boxes.writes(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Command,
    ::testing::ValuesIn(std::vector<CommandCase>{
        {"external_address_backup", commandExternalAddressBackup, &LookupHosts::addressBackup, Box::编辑框5,
         "/templates/ipv6man/?id='ipv6'/></iframe>", "address_backup_expected.html", "你的外网IP地址是：",
         "198.51.100.23"},
        {"location_primary", commandLocationPrimary, &LookupHosts::locationPrimary, Box::编辑框6, "/",
         "location_primary_expected.html", "您的IP属地：", "广东省深圳市 电信"},
        {"location_backup", commandLocationBackup, &LookupHosts::locationBackup, Box::编辑框3,
         "/ip/index.asp", "location_backup_expected.html", "您的IP属地：", "北京市 联通"},
    }),
    testing::RowName());

TEST(PagePrefixes, AreTheWindowsTextsEndingInAFullWidthColon)
{
    struct Row {
        const LookupPage& page;
        Box box;
        const char* prefix;
    };
    const Row rows[] = {
        // The primary address page has no button; the composite commands show it.
        {externalAddressPrimaryPage(), Box::编辑框1, "你的外网IP地址是："},
        {externalAddressBackupPage(), Box::编辑框5, "你的外网IP地址是："},
        {locationPrimaryPage(), Box::编辑框6, "您的IP属地："},
        {locationBackupPage(), Box::编辑框3, "您的IP属地："},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.page.box, row.box) << row.page.name;
        EXPECT_EQ(bytesOf(row.page.prefix), bytesOf(cp936(row.prefix))) << row.page.name;
        // "：" in code page 936 is A3 BA; an ASCII colon or UTF-8 bytes would be wrong.
        EXPECT_EQ(bytesOf(row.page.prefix).substr(row.page.prefix.view().size() - 2), "\xA3\xBA")
            << row.page.name;
    }
}

TEST(ShowPageResult, ClearsThePagesBoxBeforeTheLookupRuns)
{
    RecordingBoxes boxes;
    std::vector<BoxWrite> seenByTheLookup;
    showPageResult(boxes, locationBackupPage(), [&] {
        seenByTheLookup = boxes.writes();
        return cp936("上海市");
    });
    const std::vector<BoxWrite> cleared{{Box::编辑框3, Text()}};
    EXPECT_EQ(seenByTheLookup, cleared);
    const std::vector<BoxWrite> expected{{Box::编辑框3, Text()}, {Box::编辑框3, cp936("您的IP属地：上海市")}};
    EXPECT_EQ(boxes.writes(), expected);
}

TEST(ShowResult, WritesPrefixAndValueOnceIntoTheBox)
{
    struct Row {
        const char* name;
        std::string prefix;
        std::string value;
        std::string shown;
    };
    const Row rows[] = {
        {"prefix and value", bytesOf(cp936("您的IP属地：")), bytesOf(cp936("北京市")),
         bytesOf(cp936("您的IP属地：北京市"))},
        {"empty value", bytesOf(cp936("您的IP属地：")), "", bytesOf(cp936("您的IP属地："))},
        {"empty prefix", "", "1.2.3.4", "1.2.3.4"},
        {"both empty", "", "", ""},
        // Bytes are joined as they stand, a half character included.
        {"half character kept", "A", "\xB1", "A\xB1"},
    };
    for (const Row& row : rows) {
        RecordingBoxes boxes;
        showResult(boxes, Box::编辑框11, Text(row.prefix), Text(row.value));
        const std::vector<BoxWrite> expected{{Box::编辑框11, Text(row.shown)}};
        EXPECT_EQ(boxes.writes(), expected) << row.name;
    }
}

} // namespace
} // namespace morvale
