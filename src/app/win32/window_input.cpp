#include "app/win32/window_input.h"

#include <algorithm>

namespace morvale {
namespace {

/// True while the key `virtualKey` is held down.
bool keyDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace

WindowInput::WindowInput(HWND window, std::vector<HWND> focusOrder, std::vector<HWND> takesEnter)
    : m_window(window), m_focusOrder(std::move(focusOrder)), m_takesEnter(std::move(takesEnter))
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
    switch (message.wParam) {
    case VK_ESCAPE:
        // As the close box: the window closes and the orderly shutdown follows.
        SendMessageW(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case VK_TAB:
        if (keyDown(VK_CONTROL) || keyDown(VK_MENU))
            return false;
        moveFocus(GetFocus(), !keyDown(VK_SHIFT));
        return true;
    case VK_RETURN:
        // No button is the default one; only the multi-line boxes take Enter. The
        // key is dropped before it becomes a character, so nothing beeps either.
        return std::find(m_takesEnter.begin(), m_takesEnter.end(), message.hwnd) == m_takesEnter.end();
    default:
        return false;
    }
}

void WindowInput::moveFocus(HWND from, bool forward)
{
    if (m_focusOrder.empty())
        return;
    const auto count = static_cast<std::ptrdiff_t>(m_focusOrder.size());
    const auto found = std::find(m_focusOrder.begin(), m_focusOrder.end(), from);
    // From outside the order, Tab goes to its first control and Shift+Tab to its last.
    const std::ptrdiff_t index =
        found != m_focusOrder.end() ? found - m_focusOrder.begin() : (forward ? -1 : 0);
    const std::ptrdiff_t next = (index + (forward ? 1 : count - 1)) % count;
    HWND target = m_focusOrder[static_cast<std::size_t>(next)];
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
