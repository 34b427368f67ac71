#pragma once
// The main window as its description gives it, written out here on its own and not
// read from app/control_table.cpp, so that a wrong caption, place, size or kind, a
// button bound to another command, a box's spoken name, or two controls swapped in
// the focus order, shows as a difference between the two. It is the one statement
// of the window for every test: the window tests of both platforms, the plain
// window of the start-up benchmark, and (through describe_window, which writes it
// out as text) the end-to-end scripts read it. Adding a box means adding it to the
// control table, here, and to the command that fills it.

#include "app/command.h"
#include "app/control_table.h"
#include "lookup/result_boxes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvale::testing {

/// The location hosts the captions of 按钮5 and 按钮2 are made with here.
inline constexpr const char* kDescribedPrimaryHost = "where.example";
inline constexpr const char* kDescribedBackupHost = "backup.example:8080";

/// One control: name, kind, place and size in the client area, caption (UTF-8),
/// the command a click runs and the read-out box it is; for a read-out box the
/// name a screen reader gives it, and for a label the box it names.
struct DescribedControl {
    const char* name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    const char* caption;
    Command command;
    std::optional<Box> box;
    const char* spokenName = "";
    const char* labelFor = "";
};

/// The controls, top to bottom.
inline const std::vector<DescribedControl>& describedControls()
{
    using K = ControlKind;
    using C = Command;
    static const std::vector<DescribedControl> controls = {
        {"按钮1", K::Button, 8, 8, 112, 64, "获取本机外网IP和内网IP地址MAC地址", C::LocalAndExternal, {}},
        {"编辑框1", K::SingleLineEdit, 120, 8, 376, 32, "", C::None, Box::编辑框1, "外网IP地址"},
        {"编辑框2", K::SingleLineEdit, 120, 40, 376, 32, "", C::None, Box::编辑框2, "内网IP地址"},
        {"按钮5", K::Button, 8, 72, 112, 32, "IP属地查询(where.example)", C::LocationPrimary, {}},
        {"编辑框6", K::SingleLineEdit, 120, 72, 376, 32, "", C::None, Box::编辑框6, "IP属地"},
        {"按钮4", K::Button, 8, 104, 112, 32, "备用外网IP查询", C::ExternalAddressBackup, {}},
        {"编辑框5", K::SingleLineEdit, 120, 104, 376, 32, "", C::None, Box::编辑框5, "备用外网IP地址"},
        {"按钮2", K::Button, 8, 136, 112, 32, "备用IP属地(backup.example:8080)", C::LocationBackup, {}},
        {"编辑框3", K::SingleLineEdit, 120, 136, 376, 32, "", C::None, Box::编辑框3, "备用IP属地"},
        {"标签1", K::Label, 8, 168, 112, 32, "主机名", C::None, {}, "", "编辑框4"},
        {"编辑框4", K::SingleLineEdit, 120, 168, 376, 32, "", C::None, Box::编辑框4, "主机名"},
        {"标签4", K::Label, 8, 200, 112, 32, "网卡名称", C::None, {}, "", "编辑框11"},
        {"编辑框11", K::MultiLineEdit, 120, 200, 376, 32, "", C::None, Box::编辑框11, "网卡名称"},
        {"标签3", K::Label, 8, 232, 112, 32, "网卡MAC地址", C::None, {}, "", "编辑框9"},
        {"编辑框9", K::MultiLineEdit, 120, 232, 376, 32, "", C::None, Box::编辑框9, "网卡MAC地址"},
        {"按钮3", K::Button, 200, 272, 168, 32, "一键获取所有信息", C::GetAll, {}},
    };
    return controls;
}

/// Tab order of the controls that take the focus; Tab and Shift+Tab wrap around.
inline const std::vector<const char*>& describedFocusOrder()
{
    static const std::vector<const char*> order = {"按钮1",    "编辑框1", "编辑框2", "编辑框6", "按钮2",
                                                   "按钮4",    "编辑框5", "编辑框3", "按钮5",   "编辑框9",
                                                   "编辑框11", "编辑框4", "按钮3"};
    return order;
}

/// One item of the menu bar, with its menu (UTF-8) and the command it runs.
struct DescribedMenuItem {
    const char* menu;
    const char* item;
    Command command;
};

inline const std::vector<DescribedMenuItem>& describedMenu()
{
    static const std::vector<DescribedMenuItem> items = {
        {"开始", "获取所有信息", Command::GetAll},
        {"帮助", "关于", Command::About},
    };
    return items;
}

/// The read-out boxes, top to bottom: each one's name and box.
inline std::vector<std::pair<const char*, Box>> describedBoxes()
{
    std::vector<std::pair<const char*, Box>> boxes;
    for (const DescribedControl& control : describedControls()) {
        if (control.box)
            boxes.emplace_back(control.name, *control.box);
    }
    return boxes;
}

/// The described control `name`, or nullptr.
inline const DescribedControl* describedControl(std::string_view name)
{
    for (const DescribedControl& control : describedControls()) {
        if (name == control.name)
            return &control;
    }
    return nullptr;
}

/// The described label that names the control `name`, or nullptr.
inline const DescribedControl* describedLabelOf(std::string_view name)
{
    for (const DescribedControl& control : describedControls()) {
        if (name == control.labelFor)
            return &control;
    }
    return nullptr;
}

/// `caption` with the location hosts of this description replaced by `primaryHost`
/// and `backupHost`, for a window made with other hosts.
inline std::string captionWithHosts(std::string caption, std::string_view primaryHost,
                                    std::string_view backupHost)
{
    const std::pair<std::string_view, std::string_view> kHosts[] = {{kDescribedPrimaryHost, primaryHost},
                                                                    {kDescribedBackupHost, backupHost}};
    for (const auto& [described, host] : kHosts) {
        const auto at = caption.find(std::string(described) + ")");
        if (at != std::string::npos)
            caption.replace(at, described.size(), host);
    }
    return caption;
}

} // namespace morvale::testing
