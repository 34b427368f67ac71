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
/// text at start, the command a click runs and the read-out box it is. Screen
/// readers present a button by its caption and a label by its text; a read-out box
/// goes by the text of the label that names it, or else by its own accessible name.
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
    /// For a read-out box that no label names: what it shows, in the window's words.
    Text accessibleName = Text();
    /// For a label: the read-out box it names, which comes right after it in the table.
    std::string_view labelFor = {};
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

/// The name under which screen readers present the control `name` of `table`: the
/// text of the label that names it, its own accessible name, or else its text at
/// start (a button's caption, a label's text). Empty for a name not in the table.
Text accessibleName(const std::vector<ControlRow>& table, std::string_view name);

/// The label of `table` that names the control `name`, or nullptr.
const ControlRow* labelOf(const std::vector<ControlRow>& table, std::string_view name);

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
