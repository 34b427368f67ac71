// A program linked with a hosts library of its own (here every host is a loopback
// port where nothing listens) uses those hosts in the lookups and commands that take
// no hosts, and shows them in the captions, without the rest being rebuilt.

#include "lookup/commands.h"
#include "lookup/lookup_hosts.h"
#include "lookup/recipes.h"
#include "support/recording_boxes.h"
#include "support/test_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvale {
namespace {

using testing::BoxWrite;
using testing::bytesOf;
using testing::cp936;
using testing::RecordingBoxes;

TEST(BakedLookupHosts, ReplaceTheBuiltInOnes)
{
    const LookupHosts& hosts = builtInLookupHosts();
    for (const Text* host :
         {&hosts.addressPrimary, &hosts.addressBackup, &hosts.locationPrimary, &hosts.locationBackup,
          &builtInLocationPrimaryHost(), &builtInLocationBackupHost()})
        EXPECT_EQ(bytesOf(*host), MORVALE_BAKED_HOST);
}

TEST(BakedLookupHosts, LookupsWithoutHostsAskThemAndGetNothing)
{
    struct Row {
        const char* name;
        Text (*lookup)();
    };
    const Row rows[] = {
        {"address primary", lookupExternalAddressPrimary},
        {"address backup", lookupExternalAddressBackup},
        {"location primary", lookupLocationPrimary},
        {"location backup", lookupLocationBackup},
    };
    for (const Row& row : rows)
        EXPECT_EQ(bytesOf(row.lookup()), "") << row.name;
}

TEST(BakedLookupHosts, CommandsWithoutHostsShowThePrefixAlone)
{
    struct Row {
        const char* name;
        void (*command)(ResultBoxes&);
        Box box;
        const char* prefix;
    };
    const Row rows[] = {
        {"按钮4", commandExternalAddressBackup, Box::编辑框5, "你的外网IP地址是："},
        {"按钮5", commandLocationPrimary, Box::编辑框6, "您的IP属地："},
        {"按钮2", commandLocationBackup, Box::编辑框3, "您的IP属地："},
    };
    for (const Row& row : rows) {
        RecordingBoxes boxes;
        row.command(boxes);
        const std::vector<BoxWrite> expected{{row.box, Text()}, {row.box, cp936(row.prefix)}};
        EXPECT_EQ(boxes.writes(), expected) << row.name;
    }
}

} // namespace
} // namespace morvale
