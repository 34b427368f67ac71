#pragma once
// The main window's controls and menu as data: the window builds itself from these
// tables and holds no per-control code.

#include "app/command.h"
#include "lookup/result_boxes.h"
#include "text/text.h"

#include <optional>
#include <string_view>
#include <vector>

namespace morvale {

/// The kinds of control the window has.
enum class ControlKind { Button, SingleLineEdit, MultiLineEdit, Label };

/// One control: its name, kind, place in client coordinates (below the menu bar),
/// text at start, the command a click runs and the read-out box it is.
struct ControlRow {
    std::string_view name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    Text startText;
    Command command = Command::None;
    std::optional<Box> box;
};

/// One menu item and the command it runs.
struct MenuRow {
    Text menu;
    Text item;
    Command command;
};

/// The controls, top to bottom. The captions of 按钮5 and 按钮2 name the hosts of
/// the primary and the backup location services.
std::vector<ControlRow> controlTable(const Text& primaryLocationHost, const Text& backupLocationHost);

/// The menu bar's items in order; items of one menu are adjacent.
std::vector<MenuRow> menuTable();

/// The Tab order of the focusable controls, by name; Tab and Shift+Tab wrap around.
std::vector<std::string_view> focusOrder();

/// The window's caption.
const Text& windowCaption();

/// Outer size of the window, frame, title bar and menu bar included.
inline constexpr int kOuterWidth = 511;
inline constexpr int kOuterHeight = 371;

} // namespace morvale
