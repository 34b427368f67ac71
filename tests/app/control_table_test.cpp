// The window's tables against the window as its description gives it
// (described_window.h): every control's name, kind, place, size, caption, command
// and box, the focus order, the menu and the caption. Runs wherever the portable
// window logic does.

#include "app/control_table.h"
#include "described_window.h"
#include "support/test_text.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace morvale {
namespace {

using testing::cp936;
using testing::describedControls;
using testing::describedFocusOrder;
using testing::describedMenu;

TEST(ControlTable, HoldsTheDescribedControlsTopToBottom)
{
    const auto table =
        controlTable(cp936(testing::kDescribedPrimaryHost), cp936(testing::kDescribedBackupHost));
    const auto& described = describedControls();
    ASSERT_EQ(table.size(), described.size());
    for (std::size_t i = 0; i < described.size(); ++i) {
        const auto& want = described[i];
        const ControlRow& row = table[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(row.name, std::string_view(want.name));
        EXPECT_EQ(row.kind, want.kind);
        EXPECT_EQ(row.left, want.left);
        EXPECT_EQ(row.top, want.top);
        EXPECT_EQ(row.width, want.width);
        EXPECT_EQ(row.height, want.height);
        EXPECT_EQ(cp936ToUtf8(row.startText), std::string(want.caption));
        EXPECT_EQ(row.command, want.command);
        EXPECT_EQ(row.box, want.box);
    }
}

TEST(ControlTable, FocusOrderIsTheDescribedOne)
{
    const auto order = focusOrder();
    const auto& described = describedFocusOrder();
    ASSERT_EQ(order.size(), described.size());
    for (std::size_t i = 0; i < described.size(); ++i)
        EXPECT_EQ(order[i], std::string_view(described[i])) << "place " << i + 1;
}

TEST(ControlTable, MenuHoldsTheDescribedItemsInOrder)
{
    const auto menu = menuTable();
    const auto& described = describedMenu();
    ASSERT_EQ(menu.size(), described.size());
    for (std::size_t i = 0; i < described.size(); ++i) {
        EXPECT_EQ(cp936ToUtf8(menu[i].menu), std::string(described[i].menu));
        EXPECT_EQ(cp936ToUtf8(menu[i].item), std::string(described[i].item));
        EXPECT_EQ(menu[i].command, described[i].command);
    }
}

TEST(ControlTable, WindowIsMorvaleOf511By371)
{
    EXPECT_EQ(cp936ToUtf8(windowCaption()), "Morvale");
    EXPECT_EQ(kOuterWidth, 511);
    EXPECT_EQ(kOuterHeight, 371);
}

} // namespace
} // namespace morvale
