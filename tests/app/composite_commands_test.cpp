// The composite commands against fake lookups and local queries: which boxes they
// write, in which order, and what happens on the odd machines (no adapter, no
// address, a dial-up link up).

#include "app/composite_commands.h"
#include "support/recording_boxes.h"
#include "support/table_rows.h"
#include "support/test_text.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::BoxWrite;
using testing::cp936;
using testing::RecordingBoxes;

/// A machine as the fakes describe it, plus the order in which it was asked.
struct FakeMachine {
    Text externalAddress = cp936("203.0.113.7");
    Text location = cp936("广东省深圳市 电信");
    AdapterList adapters{
        AdapterRecord{.description = cp936("Intel 82574L"), .macAddress = cp936("52-54-00-12-34-56")}};
    Text hostName = cp936("desk-7");
    TextList addresses{cp936("192.168.1.100"), cp936("10.0.0.5")};
    bool online = false;
    std::vector<std::string> asked;

    LookupsAndQueries queries()
    {
        return LookupsAndQueries{
            .lookupExternalAddressPrimary =
                [this] {
                    asked.push_back("external");
                    return externalAddress;
                },
            .lookupLocationPrimary =
                [this] {
                    asked.push_back("location");
                    return location;
                },
            .queryAdapters =
                [this] {
                    asked.push_back("adapters");
                    return adapters;
                },
            .getHostName =
                [this] {
                    asked.push_back("host");
                    return hostName;
                },
            .getLocalAddresses =
                [this] {
                    asked.push_back("addresses");
                    return addresses;
                },
            .isOnline =
                [this] {
                    asked.push_back("online");
                    return online;
                },
        };
    }
};

TEST(CompositeCommands, GetAllWritesEveryBoxInOrderBehindItsPrefix)
{
    FakeMachine machine;
    RecordingBoxes boxes;
    commandGetAll(boxes, machine.queries());

    const std::vector<BoxWrite> expected = {
        {Box::编辑框1, Text()},
        {Box::编辑框1, cp936("你的外网IP地址是：203.0.113.7")},
        {Box::编辑框11, cp936("网卡名称:Intel 82574L")},
        {Box::编辑框9, cp936("MAC地址:52-54-00-12-34-56")},
        {Box::编辑框4, cp936("您的主机名:desk-7")},
        {Box::编辑框2, cp936("您的内网IP地址是:192.168.1.100")},
        {Box::编辑框6, Text()},
        {Box::编辑框6, cp936("您的IP属地：广东省深圳市 电信")},
    };
    EXPECT_EQ(boxes.writes(), expected);
    EXPECT_EQ(machine.asked,
              (std::vector<std::string>{"external", "adapters", "host", "addresses", "online", "location"}));
}

TEST(CompositeCommands, LocalAndExternalStopsBeforeTheLocationAndLeavesItsBoxAlone)
{
    FakeMachine machine;
    RecordingBoxes boxes;
    commandLocalAndExternal(boxes, machine.queries());

    EXPECT_TRUE(boxes.textsOf(Box::编辑框6).empty());
    EXPECT_EQ(machine.asked,
              (std::vector<std::string>{"external", "adapters", "host", "addresses", "online"}));
    ASSERT_FALSE(boxes.writes().empty());
    EXPECT_EQ(boxes.writes().back(), (BoxWrite{Box::编辑框2, cp936("您的内网IP地址是:192.168.1.100")}));
}

TEST(CompositeCommands, NeitherCommandTouchesTheBackupBoxes)
{
    for (bool getAll : {false, true}) {
        FakeMachine machine;
        RecordingBoxes boxes;
        getAll ? commandGetAll(boxes, machine.queries()) : commandLocalAndExternal(boxes, machine.queries());
        EXPECT_TRUE(boxes.textsOf(Box::编辑框3).empty()) << "getAll=" << getAll;
        EXPECT_TRUE(boxes.textsOf(Box::编辑框5).empty()) << "getAll=" << getAll;
    }
}

TEST(CompositeCommands, EveryAdapterIsShownInTurnAndTheLastOneStays)
{
    FakeMachine machine;
    machine.adapters = AdapterList{
        AdapterRecord{.description = cp936("Realtek PCIe GbE"), .macAddress = cp936("00-E0-4C-68-00-01")},
        AdapterRecord{.description = cp936("无线网卡"), .macAddress = cp936("3C-A9-F4-00-00-02")},
    };
    RecordingBoxes boxes;
    commandGetAll(boxes, machine.queries());

    EXPECT_EQ(boxes.textsOf(Box::编辑框11),
              (std::vector<Text>{cp936("网卡名称:Realtek PCIe GbE"), cp936("网卡名称:无线网卡")}));
    EXPECT_EQ(boxes.textsOf(Box::编辑框9),
              (std::vector<Text>{cp936("MAC地址:00-E0-4C-68-00-01"), cp936("MAC地址:3C-A9-F4-00-00-02")}));
    // Description and address of one adapter go out together, adapter by adapter.
    const auto& writes = boxes.writes();
    ASSERT_GE(writes.size(), 6u);
    EXPECT_EQ(writes[2].box, Box::编辑框11);
    EXPECT_EQ(writes[3].box, Box::编辑框9);
    EXPECT_EQ(writes[4].box, Box::编辑框11);
    EXPECT_EQ(writes[5].box, Box::编辑框9);
}

TEST(CompositeCommands, WithoutAdaptersTheAdapterBoxesAreNotWritten)
{
    FakeMachine machine;
    machine.adapters = AdapterList{};
    RecordingBoxes boxes;
    commandGetAll(boxes, machine.queries());

    EXPECT_TRUE(boxes.textsOf(Box::编辑框11).empty());
    EXPECT_TRUE(boxes.textsOf(Box::编辑框9).empty());
    EXPECT_EQ(boxes.shownIn(Box::编辑框4), cp936("您的主机名:desk-7"));
}

TEST(CompositeCommands, EmptyResultsShowTheirPrefixAlone)
{
    FakeMachine machine;
    machine.externalAddress = Text();
    machine.location = Text();
    machine.hostName = Text();
    machine.adapters = AdapterList{AdapterRecord{}};
    RecordingBoxes boxes;
    commandGetAll(boxes, machine.queries());

    EXPECT_EQ(boxes.shownIn(Box::编辑框1), cp936("你的外网IP地址是："));
    EXPECT_EQ(boxes.shownIn(Box::编辑框11), cp936("网卡名称:"));
    EXPECT_EQ(boxes.shownIn(Box::编辑框9), cp936("MAC地址:"));
    EXPECT_EQ(boxes.shownIn(Box::编辑框4), cp936("您的主机名:"));
    EXPECT_EQ(boxes.shownIn(Box::编辑框6), cp936("您的IP属地："));
}

/// Which local address 编辑框2 ends up with.
struct AddressCase {
    const char* name;
    bool online;
    std::vector<const char*> addresses;
    const char* shown;

    friend void PrintTo(const AddressCase& row, std::ostream* out) { *out << row.name; }
};

class LocalAddressPick : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LocalAddressPick, ShowsTheWantedEntryOrThePrefixAloneAndCarriesOn)
{
    const AddressCase& row = GetParam();
    FakeMachine machine;
    machine.online = row.online;
    machine.addresses = TextList{};
    for (const char* address : row.addresses)
        machine.addresses.append(cp936(address));
    RecordingBoxes boxes;
    commandGetAll(boxes, machine.queries());

    EXPECT_EQ(boxes.textsOf(Box::编辑框2), std::vector<Text>{cp936(row.shown)});
    // A list too short for the wanted entry does not end the command: the location
    // step still runs and fills its box.
    EXPECT_EQ(boxes.shownIn(Box::编辑框6), cp936("您的IP属地：广东省深圳市 电信"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocalAddressPick,
    ::testing::Values(
        AddressCase{
            "NoDialUpTakesTheFirst", false, {"192.168.1.100", "10.0.0.5"}, "您的内网IP地址是:192.168.1.100"},
        AddressCase{"DialUpTakesTheSecond", true, {"192.168.1.100", "10.0.0.5"}, "您的内网IP地址是:10.0.0.5"},
        AddressCase{"NoDialUpSingleAddress", false, {"192.168.1.100"}, "您的内网IP地址是:192.168.1.100"},
        AddressCase{"DialUpSingleAddressShowsPrefixAlone", true, {"192.168.1.100"}, "您的内网IP地址是:"},
        AddressCase{"NoDialUpNoAddressShowsPrefixAlone", false, {}, "您的内网IP地址是:"},
        AddressCase{"DialUpNoAddressShowsPrefixAlone", true, {}, "您的内网IP地址是:"}),
    testing::RowName());

TEST(CompositeCommands, BoxesWrittenBeforeAMissingAddressKeepTheirTexts)
{
    FakeMachine machine;
    machine.online = true;
    machine.addresses = TextList{cp936("10.8.0.2")};
    RecordingBoxes boxes;
    commandLocalAndExternal(boxes, machine.queries());

    EXPECT_EQ(boxes.shownIn(Box::编辑框1), cp936("你的外网IP地址是：203.0.113.7"));
    EXPECT_EQ(boxes.shownIn(Box::编辑框11), cp936("网卡名称:Intel 82574L"));
    EXPECT_EQ(boxes.shownIn(Box::编辑框4), cp936("您的主机名:desk-7"));
    EXPECT_EQ(boxes.shownIn(Box::编辑框2), cp936("您的内网IP地址是:"));
}

} // namespace
} // namespace morvale
