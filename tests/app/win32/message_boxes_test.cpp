// The About box and the run-time fault's box as the system shows them: caption,
// text, owner, modality and icon, read back while the box is up. The fault ends
// the process, so its box is looked at in a child process.

#include "app/message_boxes.h"
#include "app/program.h"
#include "app/program_run.h"
#include "app/start_up.h"
#include "support/test_text.h"
#include "text/cp936.h"
#include "text/one_based_list.h"
#include "window_harness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace morvale {
namespace {

using ::testing::AllOf;
using testing::className;
using testing::cp936;
using ::testing::HasSubstr;
using testing::utf8;
using testing::WindowTest;
using testing::windowText;

/// How often a waiting timer looks for the box.
constexpr UINT kLookMs = 50;

/// What a message box showed, seen from inside its own message loop.
struct SeenBox {
    bool found = false;
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    bool mainWindowEnabled = true;
    bool hasIcon = false;
    std::string icon = "none"; ///< which of the system's message box icons it shows
    int buttons = 0;
};

/// The system icon `icon` is, by name, or "other".
std::string systemIconName(HICON icon)
{
    const struct {
        LPCWSTR id;
        const char* name;
    } kIcons[] = {{IDI_ERROR, "error"},
                  {IDI_WARNING, "warning"},
                  {IDI_INFORMATION, "information"},
                  {IDI_QUESTION, "question"}};
    // The system's icons are shared: a box shows the very handle LoadIcon gives.
    for (const auto& known : kIcons) {
        if (icon == LoadIconW(nullptr, known.id))
            return known.name;
    }
    return "other";
}

/// Reads the message box `box` of this process.
SeenBox readBox(HWND box, HWND mainWindow)
{
    SeenBox seen;
    seen.found = true;
    seen.caption = windowText(box);
    seen.owner = GetWindow(box, GW_OWNER);
    seen.mainWindowEnabled = IsWindowEnabled(mainWindow) != FALSE;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        const std::wstring kind = className(child);
        const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        if (lstrcmpiW(kind.c_str(), L"Button") == 0) {
            ++seen.buttons;
        } else if (lstrcmpiW(kind.c_str(), L"Static") == 0) {
            if ((style & SS_TYPEMASK) == SS_ICON) {
                const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
                if (icon != nullptr) {
                    seen.hasIcon = true;
                    seen.icon = systemIconName(icon);
                }
            } else if (windowText(child).size() > seen.text.size())
                seen.text = windowText(child);
        }
    }
    return seen;
}

/// The message box of this thread with `caption`, or null.
HWND findBox(const wchar_t* caption)
{
    HWND box = FindWindowW(L"#32770", caption);
    return box != nullptr && GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId() ? box : nullptr;
}

/// What the About test's timer saw.
struct AboutWatch {
    static inline HWND s_mainWindow = nullptr;
    static inline SeenBox s_seen;
    static void CALLBACK look(HWND, UINT, UINT_PTR timer, DWORD)
    {
        HWND box = findBox(L"信息：");
        if (box == nullptr)
            return;
        KillTimer(nullptr, timer);
        s_seen = readBox(box, s_mainWindow);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
};

class AboutBoxTest : public WindowTest {};

TEST_F(AboutBoxTest, ShowsItsTextWithoutIconOwnerOrCancelAndBlocksTheWindow)
{
    CommandTable commands = testing::recordingCommands(m_ran);
    commands[Command::About] = [](ResultBoxes&) { commandAbout(); };
    remake(std::move(commands));
    HWND window = m_window->handle();
    SetFocus(control("编辑框6"));
    AboutWatch::s_mainWindow = window;
    AboutWatch::s_seen = {};
    const UINT_PTR timer = SetTimer(nullptr, 0, kLookMs, AboutWatch::look);
    ASSERT_NE(timer, 0u);
    // The menu item runs the box; this returns once the box is dismissed.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(m_window->menuItemId(Command::About), 0), 0);
    KillTimer(nullptr, timer);

    const SeenBox& seen = AboutWatch::s_seen;
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, L"信息：");
    EXPECT_EQ(seen.text.rfind(L"信息显示内容可以复制,", 0), 0u) << utf8(seen.text);
    EXPECT_GT(seen.text.size(), std::wstring(L"信息显示内容可以复制,").size())
        << "an authorship notice follows";
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_FALSE(seen.mainWindowEnabled) << "task-modal: the main window is disabled meanwhile";
    EXPECT_FALSE(seen.hasIcon);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(IsWindowEnabled(window));
}

// ---- The program's life in a child process ----

using testing::runWith;
using testing::say;

/// What the fault test's timer does while the fault box is up: report the box,
/// click 按钮4 (whose command would mark 编辑框5), then dismiss the box.
struct FaultWatch {
    static inline MainWindow* s_window = nullptr;
    static void CALLBACK look(HWND, UINT, UINT_PTR timer, DWORD)
    {
        HWND box = findBox(L"错误");
        if (box == nullptr)
            return;
        KillTimer(nullptr, timer);
        const SeenBox seen = readBox(box, s_window->handle());
        say("caption: " + utf8(seen.caption));
        say("owner: " + std::string(seen.owner == nullptr ? "none" : "some"));
        say("main window enabled: " + std::string(seen.mainWindowEnabled ? "yes" : "no"));
        say("icon: " + seen.icon);
        say("buttons: " + std::to_string(seen.buttons));
        std::wstring text = seen.text;
        for (wchar_t& c : text)
            c = c == L'\r' ? L'|' : c == L'\n' ? L'/' : c;
        say("text: " + utf8(text));
        SendMessageW(s_window->control("按钮4"), BM_CLICK, 0, 0);
        say("编辑框5 after 按钮4: [" + utf8(s_window->boxText(Box::编辑框5)) + "]");
        say("编辑框4 before the fault: [" + utf8(s_window->boxText(Box::编辑框4)) + "]");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProgramTest, ARunTimeFaultShowsItsBoxStopsDispatchAndEndsWithMinusOne)
{
    const auto faulting = [] {
        CommandTable commands;
        // A command that writes a box, then indexes a list past its end: the
        // run-time fault of code 1 in the middle of a command.
        commands[Command::GetAll] = [](ResultBoxes& boxes) {
            showResult(boxes, Box::编辑框4, cp936("您的主机名:"), cp936("desk-7"));
            const TextList none;
            showResult(boxes, Box::编辑框2, cp936("您的内网IP地址是:"), none.at(1));
        };
        commands[Command::ExternalAddressBackup] = [](ResultBoxes& boxes) {
            boxes.setBoxText(Box::编辑框5, cp936("ran"));
        };
        return runWith(std::move(commands), [](MainWindow& window) {
            FaultWatch::s_window = &window;
            SetTimer(nullptr, 0, kLookMs, FaultWatch::look);
            PostMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(window.menuItemId(Command::GetAll), 0), 0);
        });
    };
    EXPECT_EXIT(
        faulting(), ::testing::ExitedWithCode(-1),
        AllOf(HasSubstr("caption: 错误\n"), HasSubstr("owner: none\n"),
              HasSubstr("main window enabled: yes\n"), HasSubstr("icon: error\n"), HasSubstr("buttons: 1\n"),
              HasSubstr("text: 运行时出错!|/|/错误代码：1|/|/错误信息：数组成员引用下标超出定义范围|/\n"),
              HasSubstr("编辑框5 after 按钮4: []"),
              HasSubstr("编辑框4 before the fault: [您的主机名:desk-7]"),
              ::testing::Not(HasSubstr("exit notification ran"))));
}

TEST_F(ProgramTest, EscEndsTheProgramWithStatusZeroAfterTheExitNotification)
{
    const auto escape = [] {
        return runWith({}, [](MainWindow& window) {
            HWND edit = window.control("编辑框1");
            SetFocus(edit);
            PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
        });
    };
    EXPECT_EXIT(std::exit(escape()), ::testing::ExitedWithCode(0), HasSubstr("exit notification ran"));
}

} // namespace
} // namespace morvale
