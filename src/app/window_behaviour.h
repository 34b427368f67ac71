#pragma once
// How the main window feels between commands, as decisions over the control and
// menu tables: where Tab and Shift+Tab take the focus, what a key does in a control
// of each kind, and how the menu rows group into the menu bar. Each window only
// translates its own events into these questions and carries out the answers.

#include "app/control_table.h"

#include <algorithm>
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

/// The control of `order` that the focus moves to from `from` (which may be
/// outside the order), forward or backward; nullopt when the order is empty.
template <typename Control>
std::optional<Control> nextInFocusOrder(const std::vector<Control>& order, const Control& from, bool forward)
{
    if (order.empty())
        return std::nullopt;
    const auto found = std::find(order.begin(), order.end(), from);
    std::optional<std::size_t> place;
    if (found != order.end())
        place = static_cast<std::size_t>(found - order.begin());
    return order[focusTarget(order.size(), place, forward)];
}

/// Carries out `action` with the window's own two acts, `close()` and
/// `moveFocus(forward)`: true when the key is used up, false when it passes on.
template <typename Close, typename MoveFocus>
bool carryOut(KeyAction action, Close&& close, MoveFocus&& moveFocus)
{
    switch (action) {
    case KeyAction::CloseWindow:
        close();
        return true;
    case KeyAction::FocusForward:
    case KeyAction::FocusBackward:
        moveFocus(action == KeyAction::FocusForward);
        return true;
    case KeyAction::Drop:
        return true;
    case KeyAction::PassOn:
        break;
    }
    return false;
}

/// One menu of the menu bar with its items in order.
struct Menu {
    Text title;
    std::vector<MenuRow> items;
};

/// The menu bar made of `rows` (the window's are menuTable()): each run of adjacent
/// rows with the same menu title makes one menu, in order.
std::vector<Menu> menuBar(std::vector<MenuRow> rows);

} // namespace morvale
