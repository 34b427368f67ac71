#include "app/win32/window_input.h"

#include "app/window_behaviour.h"

#include <algorithm>

namespace morvale {
namespace {

/// True while the key `virtualKey` is held down.
bool keyDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

KeyPress translate(WPARAM virtualKey)
{
    const bool otherModifier = keyDown(VK_CONTROL) || keyDown(VK_MENU);
    switch (virtualKey) {
    case VK_ESCAPE:
        return {WindowKey::Escape, false, otherModifier};
    case VK_TAB:
        return {WindowKey::Tab, keyDown(VK_SHIFT), otherModifier};
    case VK_RETURN:
        return {WindowKey::Enter, false, otherModifier};
    default:
        return {WindowKey::Other, false, otherModifier};
    }
}

} // namespace

WindowInput::WindowInput(HWND window, std::vector<HWND> focusOrder, std::map<HWND, ControlKind> kinds)
    : m_window(window), m_focusOrder(std::move(focusOrder)), m_kinds(std::move(kinds))
{
}

bool WindowInput::isOurs(HWND control) const
{
    return control != nullptr && (control == m_window || IsChild(m_window, control));
}

bool WindowInput::filterMessage(const MSG& message)
{
    if (message.message != WM_KEYDOWN || !isOurs(message.hwnd))
        return false;
    const auto kind = m_kinds.find(message.hwnd);
    const KeyAction action = keyAction(translate(message.wParam),
                                       kind != m_kinds.end() ? std::optional(kind->second) : std::nullopt);
    // Esc closes as the close box does, and the orderly shutdown follows. A
    // dropped key goes before it becomes a character, so nothing beeps either.
    return carryOut(
        action, [this] { SendMessageW(m_window, WM_SYSCOMMAND, SC_CLOSE, 0); },
        [this](bool forward) { moveFocus(GetFocus(), forward); });
}

void WindowInput::moveFocus(HWND from, bool forward)
{
    const std::optional<HWND> next = nextInFocusOrder(m_focusOrder, from, forward);
    if (!next)
        return;
    HWND target = *next;
    SetFocus(target);
    // A control reached by Tab that asks for it (the edit boxes) gets its whole
    // text selected, as the dialog manager does on Windows.
    if ((SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
        SendMessageW(target, EM_SETSEL, 0, -1);
}

void WindowInput::windowDeactivated()
{
    HWND focus = GetFocus();
    if (focus != m_window && isOurs(focus))
        m_lastFocus = focus;
}

void WindowInput::windowFocused()
{
    HWND target = m_lastFocus != nullptr && IsWindow(m_lastFocus) ? m_lastFocus : nullptr;
    if (target == nullptr && !m_focusOrder.empty())
        target = m_focusOrder.front();
    if (target != nullptr)
        SetFocus(target);
}

void WindowInput::pressOnBackground(POINT screenPoint)
{
    // As a press on the title bar: the system runs the move, mouse capture included.
    ReleaseCapture();
    SendMessageW(m_window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screenPoint.x, screenPoint.y));
}

} // namespace morvale
