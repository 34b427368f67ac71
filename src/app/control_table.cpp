#include "app/control_table.h"

#include "text/cp936.h"

namespace morvale {

std::vector<ControlRow> controlTable(const Text& primaryLocationHost, const Text& backupLocationHost)
{
    using K = ControlKind;
    using C = Command;
    const Text closing = MORVALE_TEXT(")");
    // One control a row, as the window shows them top to bottom.
    // clang-format off
    return {
        {"按钮1", K::Button, 8, 8, 112, 64, MORVALE_TEXT("获取本机外网IP和内网IP地址MAC地址"), C::LocalAndExternal, {}},
        {"编辑框1", K::SingleLineEdit, 120, 8, 376, 32, Text(), C::None, Box::编辑框1, MORVALE_TEXT("外网IP地址")},
        {"编辑框2", K::SingleLineEdit, 120, 40, 376, 32, Text(), C::None, Box::编辑框2, MORVALE_TEXT("内网IP地址")},
        {"按钮5", K::Button, 8, 72, 112, 32, concatText(MORVALE_TEXT("IP属地查询("), primaryLocationHost, closing),
         C::LocationPrimary, {}},
        {"编辑框6", K::SingleLineEdit, 120, 72, 376, 32, Text(), C::None, Box::编辑框6, MORVALE_TEXT("IP属地")},
        {"按钮4", K::Button, 8, 104, 112, 32, MORVALE_TEXT("备用外网IP查询"), C::ExternalAddressBackup, {}},
        {"编辑框5", K::SingleLineEdit, 120, 104, 376, 32, Text(), C::None, Box::编辑框5, MORVALE_TEXT("备用外网IP地址")},
        {"按钮2", K::Button, 8, 136, 112, 32, concatText(MORVALE_TEXT("备用IP属地("), backupLocationHost, closing),
         C::LocationBackup, {}},
        {"编辑框3", K::SingleLineEdit, 120, 136, 376, 32, Text(), C::None, Box::编辑框3, MORVALE_TEXT("备用IP属地")},
        {"标签1", K::Label, 8, 168, 112, 32, MORVALE_TEXT("主机名"), C::None, {}, Text(), "编辑框4"},
        {"编辑框4", K::SingleLineEdit, 120, 168, 376, 32, Text(), C::None, Box::编辑框4},
        {"标签4", K::Label, 8, 200, 112, 32, MORVALE_TEXT("网卡名称"), C::None, {}, Text(), "编辑框11"},
        {"编辑框11", K::MultiLineEdit, 120, 200, 376, 32, Text(), C::None, Box::编辑框11},
        {"标签3", K::Label, 8, 232, 112, 32, MORVALE_TEXT("网卡MAC地址"), C::None, {}, Text(), "编辑框9"},
        {"编辑框9", K::MultiLineEdit, 120, 232, 376, 32, Text(), C::None, Box::编辑框9},
        {"按钮3", K::Button, 200, 272, 168, 32, MORVALE_TEXT("一键获取所有信息"), C::GetAll, {}},
    };
    // clang-format on
}

const ControlRow* labelOf(const std::vector<ControlRow>& table, std::string_view name)
{
    for (const ControlRow& row : table) {
        if (row.kind == ControlKind::Label && row.labelFor == name)
            return &row;
    }
    return nullptr;
}

Text accessibleName(const std::vector<ControlRow>& table, std::string_view name)
{
    if (const ControlRow* label = labelOf(table, name))
        return label->startText;
    for (const ControlRow& row : table) {
        if (row.name == name)
            return row.accessibleName.empty() ? row.startText : row.accessibleName;
    }
    return Text();
}

std::vector<MenuRow> menuTable()
{
    return {
        {MORVALE_TEXT("开始"), MORVALE_TEXT("获取所有信息"), Command::GetAll},
        {MORVALE_TEXT("帮助"), MORVALE_TEXT("关于"), Command::About},
    };
}

std::vector<std::string_view> focusOrder()
{
    return {"按钮1",   "编辑框1", "编辑框2", "编辑框6",  "按钮2",   "按钮4", "编辑框5",
            "编辑框3", "按钮5",   "编辑框9", "编辑框11", "编辑框4", "按钮3"};
}

const Text& windowCaption()
{
    return MORVALE_TEXT("Morvale");
}

} // namespace morvale
