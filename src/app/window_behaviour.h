#pragma once
// How the main window feels between commands, as decisions over the control and
// menu tables: where Tab and Shift+Tab take the focus, what a key does in a control
// of each kind, and how the menu rows group into the menu bar. Each window only
// translates its own events into these questions and carries out the answers.

#include "app/control_table.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace morvale {

/// The keys the window gives a meaning of its own; every other key is `Other`.
enum class WindowKey { Escape, Tab, Enter, Other };

/// A key press as the window sees it. `shift` is Shift held down (or a back-tab
/// key); `otherModifier` is Ctrl, Alt or a system key held down.
struct KeyPress {
    WindowKey key;
    bool shift = false;
    bool otherModifier = false;
};

/// What the window does with a key press.
enum class KeyAction {
    PassOn,        ///< the control (or the system) handles it as usual
    CloseWindow,   ///< as the close box: the orderly end follows
    FocusForward,  ///< to the next control of the focus order, wrapping
    FocusBackward, ///< to the previous control of the focus order, wrapping
    Drop,          ///< nothing happens, not even a beep
};

/// What `press` does in a control of `kind`, or on the window's background when
/// `kind` is empty. Esc closes the window from anywhere; Tab and Shift+Tab move the
/// focus unless another modifier is held; Enter breaks a line in a multi-line box
/// and does nothing elsewhere, since no button is the default one.
KeyAction keyAction(const KeyPress& press, std::optional<ControlKind> kind);

/// The place in a focus order of `count` controls (count > 0) that the focus moves
/// to from place `from`, forward or backward, wrapping at both ends. From outside
/// the order (`from` empty) forward reaches the first control and backward the last.
std::size_t focusTarget(std::size_t count, std::optional<std::size_t> from, bool forward);

/// One menu of the menu bar with its items in order.
struct Menu {
    Text title;
    std::vector<MenuRow> items;
};

/// The menu bar made of `rows` (the window's are menuTable()): each run of adjacent
/// rows with the same menu title makes one menu, in order.
std::vector<Menu> menuBar(std::vector<MenuRow> rows);

} // namespace morvale
