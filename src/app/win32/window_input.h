#pragma once
// How the main window feels between commands: Tab and Shift+Tab follow a fixed
// order and wrap, Esc closes the window from any control, Enter breaks lines in the
// multi-line boxes and does nothing elsewhere, the focus comes back to where it
// was when the window is activated again, and a left press on the background or a
// label moves the window as a press on its title bar would.

#include "app/control_table.h"

#include <windows.h>

#include <map>
#include <vector>

namespace morvale {

class WindowInput {
public:
    /// `window` is the main window; `focusOrder` its focusable controls in Tab
    /// order; `kinds` the kind of each of its controls.
    WindowInput(HWND window, std::vector<HWND> focusOrder, std::map<HWND, ControlKind> kinds);

    /// Looks at a message from the queue before it is translated and dispatched;
    /// true when it was a key handled here, which then goes no further.
    bool filterMessage(const MSG& message);

    /// The window is being deactivated: remember which control has the focus.
    void windowDeactivated();

    /// The window itself got the focus: hand it on to the remembered control, or
    /// to the first of the focus order the first time.
    void windowFocused();

    /// A left press at `screenPoint` on the window's background or on a label
    /// (labels let presses through to the window): starts moving the window.
    void pressOnBackground(POINT screenPoint);

private:
    void moveFocus(HWND from, bool forward);
    bool isOurs(HWND control) const;

    HWND m_window;
    std::vector<HWND> m_focusOrder;
    std::map<HWND, ControlKind> m_kinds;
    HWND m_lastFocus = nullptr;
};

} // namespace morvale
