#include "app/window_behaviour.h"

namespace morvale {

KeyAction keyAction(const KeyPress& press, std::optional<ControlKind> kind)
{
    switch (press.key) {
    case WindowKey::Escape:
        return KeyAction::CloseWindow;
    case WindowKey::Tab:
        // Ctrl+Tab and Alt+Tab belong to the system and the window manager.
        if (press.otherModifier)
            return KeyAction::PassOn;
        return press.shift ? KeyAction::FocusBackward : KeyAction::FocusForward;
    case WindowKey::Enter:
        return kind == ControlKind::MultiLineEdit ? KeyAction::PassOn : KeyAction::Drop;
    case WindowKey::Other:
        break;
    }
    return KeyAction::PassOn;
}

std::size_t focusTarget(std::size_t count, std::optional<std::size_t> from, bool forward)
{
    if (!from || *from >= count)
        return forward ? 0 : count - 1;
    return forward ? (*from + 1) % count : (*from + count - 1) % count;
}

std::vector<Menu> menuBar(std::vector<MenuRow> rows)
{
    std::vector<Menu> menus;
    for (MenuRow& row : rows) {
        if (menus.empty() || menus.back().title != row.menu)
            menus.push_back(Menu{row.menu, {}});
        menus.back().items.push_back(std::move(row));
    }
    return menus;
}

} // namespace morvale
