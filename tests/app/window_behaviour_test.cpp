// The window's behaviour between commands as the portable decisions both windows
// carry out: what each key does in each kind of control, where Tab and Shift+Tab
// take the focus along the described order, and the menus the menu rows make.

#include "app/window_behaviour.h"
#include "described_window.h"
#include "support/test_text.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvale {
namespace {

using K = ControlKind;
using A = KeyAction;
using W = WindowKey;

struct KeyCase {
    const char* name;
    KeyPress press;
    std::optional<ControlKind> kind; // empty: the window's background
    KeyAction action;
};

const KeyCase kKeyCases[] = {
    {"EscInALineBox", {W::Escape}, K::SingleLineEdit, A::CloseWindow},
    {"EscOnAButton", {W::Escape}, K::Button, A::CloseWindow},
    {"EscOnTheBackground", {W::Escape}, std::nullopt, A::CloseWindow},
    {"EscWithCtrl", {W::Escape, false, true}, K::MultiLineEdit, A::CloseWindow},
    {"TabOnAButton", {W::Tab}, K::Button, A::FocusForward},
    {"TabInAMultiLineBox", {W::Tab}, K::MultiLineEdit, A::FocusForward},
    {"ShiftTabInALineBox", {W::Tab, true}, K::SingleLineEdit, A::FocusBackward},
    {"ShiftTabInAMultiLineBox", {W::Tab, true}, K::MultiLineEdit, A::FocusBackward},
    {"TabOnTheBackground", {W::Tab}, std::nullopt, A::FocusForward},
    {"CtrlTabGoesToTheSystem", {W::Tab, false, true}, K::SingleLineEdit, A::PassOn},
    {"CtrlShiftTabGoesToTheSystem", {W::Tab, true, true}, K::Button, A::PassOn},
    {"EnterBreaksALineInAMultiLineBox", {W::Enter}, K::MultiLineEdit, A::PassOn},
    {"EnterInALineBoxIsDropped", {W::Enter}, K::SingleLineEdit, A::Drop},
    {"EnterOnAButtonIsDropped", {W::Enter}, K::Button, A::Drop},
    {"EnterOnALabelIsDropped", {W::Enter}, K::Label, A::Drop},
    {"EnterOnTheBackgroundIsDropped", {W::Enter}, std::nullopt, A::Drop},
    {"OtherKeysReachTheControl", {W::Other}, K::SingleLineEdit, A::PassOn},
    {"OtherKeysWithShift", {W::Other, true}, K::MultiLineEdit, A::PassOn},
};

TEST(WindowBehaviour, WhatEachKeyDoesInEachKindOfControl)
{
    for (const KeyCase& row : kKeyCases)
        EXPECT_EQ(keyAction(row.press, row.kind), row.action) << row.name;
}

/// The described control that Tab (or Shift+Tab) reaches from `from`.
std::string_view tabFrom(std::size_t from, bool forward)
{
    const auto& order = testing::describedFocusOrder();
    return order[focusTarget(order.size(), from, forward)];
}

TEST(WindowBehaviour, TabAndShiftTabStepThroughAnOrderAndWrap)
{
    struct StepCase {
        std::size_t from;
        bool forward;
        std::size_t to;
    };
    // Three controls, every step written out.
    const StepCase steps[] = {{0, true, 1},  {1, true, 2},  {2, true, 0},
                              {2, false, 1}, {1, false, 0}, {0, false, 2}};
    for (const StepCase& step : steps)
        EXPECT_EQ(focusTarget(3, step.from, step.forward), step.to)
            << step.from << (step.forward ? "+" : "-");
}

TEST(WindowBehaviour, TabWrapsFromTheLastDescribedControlToTheFirstAndBack)
{
    const auto& order = testing::describedFocusOrder();
    ASSERT_EQ(order.size(), focusOrder().size());
    EXPECT_EQ(tabFrom(order.size() - 1, true), "按钮1");
    EXPECT_EQ(tabFrom(0, false), "按钮3");
    EXPECT_EQ(tabFrom(0, true), std::string_view(order[1]));
}

TEST(WindowBehaviour, FromOutsideTheOrderTabReachesTheFirstAndShiftTabTheLast)
{
    EXPECT_EQ(focusTarget(13, std::nullopt, true), 0u);
    EXPECT_EQ(focusTarget(13, std::nullopt, false), 12u);
    // A place past the order counts as outside it.
    EXPECT_EQ(focusTarget(13, 13, true), 0u);
    EXPECT_EQ(focusTarget(13, 13, false), 12u);
}

TEST(WindowBehaviour, ASingleControlKeepsTheFocus)
{
    EXPECT_EQ(focusTarget(1, 0, true), 0u);
    EXPECT_EQ(focusTarget(1, 0, false), 0u);
}

// What a window does with each action: its own two acts, and whether the key is
// used up or goes on to the control.
TEST(WindowBehaviour, EachActionIsCarriedOutByTheWindowsOwnActs)
{
    struct ActCase {
        KeyAction action;
        const char* acts; // what the window was asked to do
        bool usedUp;
    };
    const ActCase cases[] = {
        {A::CloseWindow, "close", true},
        {A::FocusForward, "forward", true},
        {A::FocusBackward, "backward", true},
        {A::Drop, "", true},
        {A::PassOn, "", false},
    };
    for (const ActCase& row : cases) {
        std::string acts;
        const bool usedUp = carryOut(
            row.action, [&acts] { acts += "close"; },
            [&acts](bool forward) { acts += forward ? "forward" : "backward"; });
        EXPECT_EQ(acts, row.acts) << static_cast<int>(row.action);
        EXPECT_EQ(usedUp, row.usedUp) << static_cast<int>(row.action);
    }
}

TEST(WindowBehaviour, TheNextControlOfAnOrderWrapsAndStartsFromOutside)
{
    const std::vector<int> order = {7, 3, 9};
    EXPECT_EQ(nextInFocusOrder(order, 7, true), 3);
    EXPECT_EQ(nextInFocusOrder(order, 9, true), 7);
    EXPECT_EQ(nextInFocusOrder(order, 7, false), 9);
    // A control outside the order: forward reaches the first, backward the last.
    EXPECT_EQ(nextInFocusOrder(order, 42, true), 7);
    EXPECT_EQ(nextInFocusOrder(order, 42, false), 9);
    EXPECT_EQ(nextInFocusOrder(std::vector<int>{}, 7, true), std::nullopt);
}

TEST(WindowBehaviour, MenuRowsGroupIntoTheDescribedMenus)
{
    const auto menus = menuBar(menuTable());
    const auto& described = testing::describedMenu();
    std::size_t item = 0;
    for (const Menu& menu : menus) {
        ASSERT_FALSE(menu.items.empty());
        for (const MenuRow& row : menu.items) {
            ASSERT_LT(item, described.size());
            EXPECT_EQ(cp936ToUtf8(menu.title), described[item].menu);
            EXPECT_EQ(cp936ToUtf8(row.item), described[item].item);
            EXPECT_EQ(row.command, described[item].command);
            ++item;
        }
    }
    EXPECT_EQ(item, described.size());
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(cp936ToUtf8(menus[0].title), "开始");
    EXPECT_EQ(cp936ToUtf8(menus[1].title), "帮助");
}

TEST(WindowBehaviour, OnlyAdjacentRowsShareAMenu)
{
    using testing::cp936;
    const std::vector<MenuRow> rows = {
        {cp936("甲"), cp936("一"), Command::GetAll},
        {cp936("甲"), cp936("二"), Command::About},
        {cp936("乙"), cp936("三"), Command::LocationPrimary},
        {cp936("甲"), cp936("四"), Command::LocationBackup},
    };
    const auto menus = menuBar(rows);
    ASSERT_EQ(menus.size(), 3u);
    const std::pair<const char*, std::vector<Command>> kWanted[] = {
        {"甲", {Command::GetAll, Command::About}},
        {"乙", {Command::LocationPrimary}},
        {"甲", {Command::LocationBackup}},
    };
    for (std::size_t i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(cp936ToUtf8(menus[i].title), kWanted[i].first) << "menu " << i;
        ASSERT_EQ(menus[i].items.size(), kWanted[i].second.size()) << "menu " << i;
        for (std::size_t j = 0; j < menus[i].items.size(); ++j)
            EXPECT_EQ(menus[i].items[j].command, kWanted[i].second[j]) << "menu " << i << " item " << j;
    }
    EXPECT_TRUE(menuBar({}).empty());
}

} // namespace
} // namespace morvale
