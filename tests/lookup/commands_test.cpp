// The single-lookup commands write through a recording box sink: first the clear of
// their box, then the prefix and the value, the prefix alone when the value is empty.

#include "closed_port.h"
#include "lookup/commands.h"
#include "page_files.h"
#include "support/http_test_server.h"
#include "support/recording_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::BoxWrite;
using testing::bytesOf;
using testing::closedLoopbackHost;
using testing::gbk;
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
};

void PrintTo(const CommandCase& row, std::ostream* out)
{
    *out << row.name;
}

LookupHosts allHosts(const Text& host)
{
    return LookupHosts{host, host, host, host};
}

Text cp936(const std::string& utf8)
{
    return utf8ToCp936(utf8);
}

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

std::string rowName(const ::testing::TestParamInfo<CommandCase>& info)
{
    return info.param.name;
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
    rowName);

TEST(CommandPrefixes, EndInAFullWidthColon)
{
    // "：" in code page 936 is A3 BA; an ASCII colon or UTF-8 bytes would be wrong.
    EXPECT_EQ(bytesOf(externalAddressPrefix()), gbk("你的外网IP地址是："));
    EXPECT_EQ(bytesOf(locationPrefix()), gbk("您的IP属地："));
    for (const Text* prefix : {&externalAddressPrefix(), &locationPrefix()})
        EXPECT_EQ(bytesOf(*prefix).substr(prefix->view().size() - 2), "\xA3\xBA");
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
        {"prefix and value", gbk("您的IP属地："), gbk("北京市"), gbk("您的IP属地：北京市")},
        {"empty value", gbk("您的IP属地："), "", gbk("您的IP属地：")},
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
