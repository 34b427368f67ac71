// The names under which screen readers present the window's controls, shared by
// both windows: every read-out box says what it shows, and each label sits right
// before the box it names, as the Windows label search needs.

#include "app/control_table.h"
#include "support/test_text.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace morvale {
namespace {

using testing::cp936;

std::vector<ControlRow> table()
{
    return controlTable(cp936("where.example"), cp936("backup.example:8080"));
}

struct NamedControl {
    const char* control;
    const char* name; // UTF-8
};

TEST(AccessibleNames, EveryReadOutBoxSaysWhatItShows)
{
    const NamedControl kBoxes[] = {
        {"编辑框1", "外网IP地址"},     {"编辑框2", "内网IP地址"},  {"编辑框6", "IP属地"},
        {"编辑框5", "备用外网IP地址"}, {"编辑框3", "备用IP属地"},  {"编辑框4", "主机名"},
        {"编辑框11", "网卡名称"},      {"编辑框9", "网卡MAC地址"},
    };
    const auto rows = table();
    std::set<std::string> seen;
    for (const NamedControl& box : kBoxes) {
        const std::string name = cp936ToUtf8(accessibleName(rows, box.control));
        EXPECT_EQ(name, box.name) << box.control;
        EXPECT_TRUE(seen.insert(name).second) << box.control << " shares its name";
    }
    int boxes = 0;
    for (const ControlRow& row : rows)
        boxes += row.box ? 1 : 0;
    EXPECT_EQ(boxes, static_cast<int>(std::size(kBoxes)));
}

TEST(AccessibleNames, ButtonsAndLabelsGoByTheirText)
{
    const NamedControl kOthers[] = {
        {"按钮1", "获取本机外网IP和内网IP地址MAC地址"},
        {"按钮5", "IP属地查询(where.example)"},
        {"按钮2", "备用IP属地(backup.example:8080)"},
        {"按钮3", "一键获取所有信息"},
        {"标签3", "网卡MAC地址"},
    };
    const auto rows = table();
    for (const NamedControl& control : kOthers)
        EXPECT_EQ(cp936ToUtf8(accessibleName(rows, control.control)), control.name) << control.control;
    EXPECT_TRUE(accessibleName(rows, "编辑框7").empty());
}

TEST(AccessibleNames, EachLabelNamesTheBoxRightAfterIt)
{
    const std::pair<const char*, const char*> kLabels[] = {
        {"标签1", "编辑框4"}, {"标签4", "编辑框11"}, {"标签3", "编辑框9"}};
    const auto rows = table();
    for (const auto& [label, box] : kLabels) {
        const ControlRow* found = labelOf(rows, box);
        ASSERT_NE(found, nullptr) << box;
        EXPECT_EQ(found->name, label);
        // The Windows window makes its controls in table order, and the system
        // takes a box's name from the static text right before it.
        const auto index = static_cast<std::size_t>(found - rows.data());
        ASSERT_LT(index + 1, rows.size());
        EXPECT_EQ(rows[index + 1].name, box);
    }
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
