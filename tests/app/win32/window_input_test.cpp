// The window's keyboard and mouse between commands, with keys sent through the
// system's input queue: focus order, Esc, Enter, focus on reactivation, and moving
// the window by a press on its background or a label.

#include "app/described_window.h"
#include "window_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::pressKey;
using testing::pumpFor;
using testing::pumpMessages;
using testing::pumpUntil;
using testing::WindowTest;
using testing::windowText;

const std::vector<const char*>& kFocusOrder = testing::describedFocusOrder();

class WindowInputTest : public WindowTest {
protected:
    /// Presses `key` and waits until the focus has left `from` (or the wait ends).
    void pressAndSettle(WORD key, bool shift = false)
    {
        HWND before = GetFocus();
        pressKey(key, shift);
        pumpUntil(m_window.get(), [before] { return GetFocus() != before; });
        pumpFor(m_window.get(), 30);
    }

    /// The name of the control that has the focus, or "(other)".
    std::string focusName() const
    {
        HWND focus = GetFocus();
        for (const char* name : kFocusOrder) {
            if (control(name) == focus)
                return name;
        }
        return "(other)";
    }

    void focusOn(const char* name)
    {
        SetFocus(control(name));
        pumpMessages(m_window.get());
        ASSERT_EQ(focusName(), name);
    }
};

TEST_F(WindowInputTest, TheFocusStartsOnTheFirstButton)
{
    EXPECT_EQ(focusName(), "按钮1");
}

TEST_F(WindowInputTest, TabFollowsTheFixedOrderAndWraps)
{
    for (std::size_t step = 1; step <= kFocusOrder.size(); ++step) {
        pressAndSettle(VK_TAB);
        EXPECT_EQ(focusName(), kFocusOrder[step % kFocusOrder.size()]) << "after " << step << " Tabs";
    }
}

TEST_F(WindowInputTest, ShiftTabGoesBackAndWraps)
{
    for (std::size_t step = 1; step <= kFocusOrder.size(); ++step) {
        pressAndSettle(VK_TAB, true);
        EXPECT_EQ(focusName(), kFocusOrder[(kFocusOrder.size() - step) % kFocusOrder.size()])
            << "after " << step << " Shift+Tabs";
    }
}

TEST_F(WindowInputTest, TabInAMultiLineBoxMovesOnWithoutATab)
{
    focusOn("编辑框9");
    pressAndSettle(VK_TAB);
    EXPECT_EQ(focusName(), "编辑框11");
    EXPECT_EQ(windowText(control("编辑框9")), L"");
}

TEST_F(WindowInputTest, EscClosesTheWindowFromAnyControl)
{
    for (const char* name : {"编辑框1", "按钮3", "编辑框11"}) {
        SCOPED_TRACE(name);
        remake(testing::recordingCommands(m_ran));
        focusOn(name);
        int quitCode = -1;
        pressKey(VK_ESCAPE);
        EXPECT_TRUE(pumpUntil(
            m_window.get(), [this] { return m_window->handle() == nullptr; }, &quitCode));
        pumpMessages(nullptr, &quitCode);
        EXPECT_EQ(quitCode, 0) << "the quit message carries 0";
        EXPECT_TRUE(m_ran.empty()) << "closing runs no command";
    }
}

TEST_F(WindowInputTest, AltF4ClosesTheWindowAsTheSystemMenuDoes)
{
    focusOn("编辑框4");
    INPUT inputs[4] = {};
    const WORD keys[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, inputs, sizeof(INPUT));
    int quitCode = -1;
    EXPECT_TRUE(pumpUntil(
        m_window.get(), [this] { return m_window->handle() == nullptr; }, &quitCode));
    pumpMessages(nullptr, &quitCode);
    EXPECT_EQ(quitCode, 0);
    EXPECT_TRUE(m_ran.empty());
}

TEST_F(WindowInputTest, EnterBreaksLinesOnlyInTheMultiLineBoxes)
{
    struct EnterCase {
        const char* name;
        const wchar_t* after; // the box's text after "ab" and Enter
    };
    const EnterCase cases[] = {
        {"编辑框11", L"ab\r\n"},
        {"编辑框9", L"ab\r\n"},
        {"编辑框1", L"ab"},
        {"编辑框4", L"ab"},
    };
    for (const EnterCase& row : cases) {
        SCOPED_TRACE(row.name);
        HWND box = control(row.name);
        SetWindowTextW(box, L"ab");
        focusOn(row.name);
        SendMessageW(box, EM_SETSEL, 2, 2);
        pressKey(VK_RETURN);
        pumpUntil(m_window.get(), [box, &row] { return windowText(box) == row.after; });
        pumpFor(m_window.get(), 100);
        EXPECT_EQ(windowText(box), row.after);
        EXPECT_EQ(focusName(), row.name) << "Enter does not move the focus";
    }
    EXPECT_TRUE(m_ran.empty());
}

TEST_F(WindowInputTest, EnterOnAButtonRunsNothing)
{
    for (const char* name : {"按钮1", "按钮3"}) {
        SCOPED_TRACE(name);
        focusOn(name);
        pressKey(VK_RETURN);
        pumpFor(m_window.get(), 150);
        EXPECT_TRUE(m_ran.empty());
        EXPECT_EQ(focusName(), name);
    }
}

TEST_F(WindowInputTest, TheFocusComesBackWhereItWasOnReactivation)
{
    focusOn("编辑框5");
    // Another top-level window takes the activation for a moment.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    ASSERT_TRUE(pumpUntil(m_window.get(), [other] { return GetActiveWindow() == other; }));
    DestroyWindow(other);
    SetForegroundWindow(m_window->handle());
    SetActiveWindow(m_window->handle());
    ASSERT_TRUE(pumpUntil(m_window.get(), [this] { return GetActiveWindow() == m_window->handle(); }));
    pumpFor(m_window.get(), 50);
    EXPECT_EQ(focusName(), "编辑框5");
}

/// Records the non-client presses that reach the main window.
struct PressSpy {
    static inline HWND s_window = nullptr;
    static inline std::vector<WPARAM> s_captionPresses;
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->hwnd == s_window && sent->message == WM_NCLBUTTONDOWN)
            s_captionPresses.push_back(sent->wParam);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

TEST_F(WindowInputTest, APressOnTheBackgroundOrALabelStartsAMoveAndOnAnEditBoxDoesNot)
{
    HWND window = m_window->handle();
    // Labels let presses through to the window; edit boxes and buttons keep them.
    struct PointCase {
        const char* name;
        POINT client;
        bool reachesWindow;
    };
    const PointCase cases[] = {
        {"background", {4, 310}, true}, {"标签1", {64, 184}, true},   {"标签3", {20, 240}, true},
        {"编辑框4", {300, 184}, false}, {"按钮3", {280, 288}, false},
    };
    for (const PointCase& row : cases) {
        SCOPED_TRACE(row.name);
        POINT screen = row.client;
        ClientToScreen(window, &screen);
        EXPECT_EQ(WindowFromPoint(screen) == window, row.reachesWindow);
    }

    // What the window makes of the press: a press on its caption.
    PressSpy::s_window = window;
    PressSpy::s_captionPresses.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, PressSpy::hook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 310));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(4, 310));
    pumpUntil(m_window.get(), [] { return !PressSpy::s_captionPresses.empty(); });
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(PressSpy::s_captionPresses, std::vector<WPARAM>{HTCAPTION});
}

} // namespace
} // namespace morvale
