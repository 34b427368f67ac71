// The names under which screen readers present the window's controls, shared by
// both windows: every read-out box says what it shows, and each label sits right
// before the box it names, as the Windows label search needs.

#include "app/control_table.h"
#include "described_window.h"
#include "support/test_text.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvale {
namespace {

using testing::cp936;
using testing::describedControls;

std::vector<ControlRow> table()
{
    return controlTable(cp936(testing::kDescribedPrimaryHost), cp936(testing::kDescribedBackupHost));
}

TEST(AccessibleNames, EveryReadOutBoxSaysWhatItShows)
{
    const auto rows = table();
    std::set<std::string> seen;
    int described = 0;
    for (const auto& control : describedControls()) {
        if (!control.box)
            continue;
        ++described;
        const std::string name = cp936ToUtf8(accessibleName(rows, control.name));
        EXPECT_EQ(name, control.spokenName) << control.name;
        EXPECT_FALSE(name.empty()) << control.name;
        EXPECT_TRUE(seen.insert(name).second) << control.name << " shares its name";
    }
    int boxes = 0;
    for (const ControlRow& row : rows)
        boxes += row.box ? 1 : 0;
    EXPECT_EQ(boxes, described);
}

TEST(AccessibleNames, ButtonsAndLabelsGoByTheirText)
{
    const auto rows = table();
    for (const auto& control : describedControls()) {
        if (control.kind == ControlKind::Button || control.kind == ControlKind::Label) {
            EXPECT_EQ(cp936ToUtf8(accessibleName(rows, control.name)), control.caption) << control.name;
        }
    }
    EXPECT_TRUE(accessibleName(rows, "编辑框7").empty());
}

TEST(AccessibleNames, EachLabelNamesTheBoxRightAfterIt)
{
    const auto rows = table();
    int labels = 0;
    for (const auto& control : describedControls()) {
        const ControlRow* found = labelOf(rows, control.name);
        if (std::string_view(control.labelFor).empty()) {
            // Not a label: it names nothing, and only described labels name a box.
            EXPECT_EQ(found == nullptr, testing::describedLabelOf(control.name) == nullptr) << control.name;
            continue;
        }
        ++labels;
        const ControlRow* label = labelOf(rows, control.labelFor);
        ASSERT_NE(label, nullptr) << control.labelFor;
        EXPECT_EQ(label->name, control.name);
        // The Windows window makes its controls in table order, and the system
        // takes a box's name from the static text right before it.
        const auto index = static_cast<std::size_t>(label - rows.data());
        ASSERT_LT(index + 1, rows.size());
        EXPECT_EQ(rows[index + 1].name, control.labelFor);
    }
    EXPECT_GT(labels, 0);
    EXPECT_EQ(labelOf(rows, "编辑框1"), nullptr);
    EXPECT_EQ(labelOf(rows, "按钮3"), nullptr);
}

TEST(AccessibleNames, EveryBoxNameIsWrittenOnce)
{
    // A box is named by its label or by its own name, never both, so that the two
    // can never disagree.
    const auto rows = table();
    for (const ControlRow& row : rows) {
        if (!row.box) {
            EXPECT_TRUE(row.accessibleName.empty()) << std::string(row.name);
            continue;
        }
        EXPECT_NE(labelOf(rows, row.name) == nullptr, row.accessibleName.empty()) << std::string(row.name);
    }
}

} // namespace
} // namespace morvale
