// The Windows main window as the system sees it: its frame, every control's
// class, styles, place and text read back from USER32, the menu bar, dispatch of
// clicks and menu choices, and the writing of the read-out boxes.

#include "app/described_window.h"
#include "support/test_text.h"
#include "text/cp936.h"
#include "window_harness.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::className;
using testing::cp936;
using testing::pumpMessages;
using testing::pumpUntil;
using testing::utf8;
using testing::WindowTest;
using testing::windowText;

/// The control's rectangle in its parent's client coordinates.
RECT placeInParent(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE;
constexpr DWORD kLine = kChild | ES_LEFT | ES_AUTOHSCROLL;
constexpr DWORD kMulti = kChild | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_OWNERDRAW;
/// The raised double border; the system adds the window edge that goes with it.
constexpr DWORD kLabelEdge = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;

/// A control's window class, styles and extended styles, by its kind.
struct Win32Control {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
};

Win32Control win32Control(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button:
        return {L"Button", kButton, 0};
    case ControlKind::SingleLineEdit:
        return {L"Edit", kLine, WS_EX_STATICEDGE};
    case ControlKind::MultiLineEdit:
        return {L"Edit", kMulti, WS_EX_STATICEDGE};
    case ControlKind::Label:
        return {L"Static", kLabel, kLabelEdge};
    }
    return {L"", 0, 0};
}

TEST_F(WindowTest, TheFrameIsFixedCentredAndTitledMorvale)
{
    HWND window = m_window->handle();
    EXPECT_EQ(windowText(window), L"Morvale");
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    constexpr DWORD kWanted = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    EXPECT_EQ(style & kWanted, kWanted);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_POPUP | WS_CHILD | WS_DISABLED), 0u);
    // No extended style of our own; the system adds the window edge of a caption.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)) & ~WS_EX_WINDOWEDGE, 0u);
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);

    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 511);
    EXPECT_EQ(outer.bottom - outer.top, 371);
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 511) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 371) / 2);

    // Both icons come from the program's icon resource.
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0);
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICONSM), 0);
}

TEST_F(WindowTest, TheFrameDoesNotResizeButMaximises)
{
    HWND window = m_window->handle();
    RECT outer{};
    GetWindowRect(window, &outer);
    // The lower right corner of the frame is border, not a sizing handle.
    const LRESULT corner =
        SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(outer.right - 1, outer.bottom - 1));
    EXPECT_NE(corner, HTBOTTOMRIGHT);
    EXPECT_NE(corner, HTRIGHT);
    EXPECT_NE(corner, HTBOTTOM);

    SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(pumpUntil(m_window.get(), [window] { return IsZoomed(window) != FALSE; }));
    RECT maximised{};
    GetWindowRect(window, &maximised);
    EXPECT_GT(maximised.right - maximised.left, 511);
    EXPECT_GT(maximised.bottom - maximised.top, 371);
    // The controls keep their places relative to the client area.
    EXPECT_EQ(placeInParent(control("按钮3")).left, 200);

    SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(pumpUntil(m_window.get(), [window] { return IsZoomed(window) == FALSE; }));
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 511);
    EXPECT_EQ(outer.bottom - outer.top, 371);
}

TEST_F(WindowTest, EveryControlIsTheWin32ControlOfTheTable)
{
    HFONT guiFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (const testing::DescribedControl& row : testing::describedControls()) {
        SCOPED_TRACE(row.name);
        const Win32Control want = win32Control(row.kind);
        HWND control = this->control(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetParent(control), m_window->handle());
        EXPECT_EQ(lstrcmpiW(className(control).c_str(), want.windowClass), 0) << utf8(className(control));
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)), want.style)
            << std::hex << GetWindowLongW(control, GWL_STYLE);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE)), want.exStyle)
            << std::hex << GetWindowLongW(control, GWL_EXSTYLE);
        const RECT place = placeInParent(control);
        EXPECT_EQ(place.left, row.left);
        EXPECT_EQ(place.top, row.top);
        EXPECT_EQ(place.right, row.left + row.width);
        EXPECT_EQ(place.bottom, row.top + row.height);
        EXPECT_EQ(utf8(windowText(control)), row.caption);
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), guiFont);
        EXPECT_TRUE(IsWindowEnabled(control));
        EXPECT_TRUE(IsWindowVisible(control));
        if (lstrcmpiW(want.windowClass, L"Edit") == 0) {
            // No length limit beyond what the system allows at most.
            EXPECT_GT(static_cast<DWORD>(SendMessageW(control, EM_GETLIMITTEXT, 0, 0)), 0x7FFFu);
        }
    }
}

/// The name that MSAA gives `control`, as a screen reader asks for it.
std::wstring accessibleNameOf(HWND control)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        accessible == nullptr)
        return L"<no accessible object>";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring text = L"<no name>";
    if (accessible->get_accName(self, &name) == S_OK && name != nullptr)
        text.assign(name, SysStringLen(name));
    SysFreeString(name);
    accessible->Release();
    return text;
}

TEST_F(WindowTest, ScreenReadersHearWhatEachBoxShows)
{
    for (const auto& [box, ignored] : testing::describedBoxes()) {
        SCOPED_TRACE(box);
        EXPECT_EQ(utf8(accessibleNameOf(control(box))), testing::describedControl(box)->spokenName);
        EXPECT_EQ(windowText(control(box)), L"");
    }
    // Each label is the static text right before its box; buttons go by their captions.
    for (const testing::DescribedControl& label : testing::describedControls()) {
        if (*label.labelFor != '\0') {
            EXPECT_EQ(GetWindow(control(label.labelFor), GW_HWNDPREV), control(label.name)) << label.name;
        }
    }
    EXPECT_EQ(accessibleNameOf(control("标签4")), L"网卡名称");
    EXPECT_EQ(accessibleNameOf(control("按钮3")), L"一键获取所有信息");

    // A box's name is not its text: a command's write leaves the name alone, and
    // the name leaves the text as the command wrote it.
    m_window->setBoxText(Box::编辑框1, cp936("你的外网IP地址是：203.0.113.7"));
    EXPECT_EQ(windowText(control("编辑框1")), L"你的外网IP地址是：203.0.113.7");
    EXPECT_EQ(accessibleNameOf(control("编辑框1")), L"外网IP地址");
}

TEST_F(WindowTest, TheNamesThatStandInForLabelsAreNeverShown)
{
    int shown = 0;
    int hidden = 0;
    for (HWND child = GetWindow(m_window->handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child)) {
            ++shown;
            continue;
        }
        ++hidden;
        SCOPED_TRACE(utf8(windowText(child)));
        EXPECT_EQ(lstrcmpiW(className(child).c_str(), L"Static"), 0);
        // Never shown, never in the way: no focus, no clicks, no paint.
        EXPECT_EQ(
            static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)) & (WS_VISIBLE | WS_TABSTOP | SS_NOTIFY), 0u);
    }
    int unlabelledBoxes = 0;
    for (const auto& [name, box] : testing::describedBoxes())
        unlabelledBoxes += testing::describedLabelOf(name) == nullptr ? 1 : 0;
    EXPECT_EQ(shown, static_cast<int>(testing::describedControls().size()));
    EXPECT_EQ(hidden, unlabelledBoxes); // one for each box without a label of its own
}

TEST_F(WindowTest, TheMenuBarHasItsTwoMenusAndTheirItems)
{
    HMENU bar = GetMenu(m_window->handle());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    const auto itemText = [](HMENU menu, int position) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(position), text, static_cast<int>(std::size(text)),
                       MF_BYPOSITION);
        return std::wstring(text);
    };
    EXPECT_EQ(itemText(bar, 0), L"开始");
    EXPECT_EQ(itemText(bar, 1), L"帮助");
    HMENU start = GetSubMenu(bar, 0);
    HMENU help = GetSubMenu(bar, 1);
    ASSERT_EQ(GetMenuItemCount(start), 1);
    ASSERT_EQ(GetMenuItemCount(help), 1);
    EXPECT_EQ(itemText(start, 0), L"获取所有信息");
    EXPECT_EQ(itemText(help, 0), L"关于");
    for (HMENU menu : {start, help}) {
        const UINT state = GetMenuState(menu, 0, MF_BYPOSITION);
        EXPECT_EQ(state & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP), 0u);
    }
    EXPECT_EQ(GetMenuItemID(start, 0), m_window->menuItemId(Command::GetAll));
    EXPECT_EQ(GetMenuItemID(help, 0), m_window->menuItemId(Command::About));
}

TEST_F(WindowTest, ClicksAndMenuChoicesRunTheirCommands)
{
    struct ClickCase {
        const char* button;
        Command command;
    };
    const ClickCase cases[] = {
        {"按钮1", Command::LocalAndExternal},
        {"按钮5", Command::LocationPrimary},
        {"按钮4", Command::ExternalAddressBackup},
        {"按钮2", Command::LocationBackup},
        {"按钮3", Command::GetAll},
    };
    for (const ClickCase& row : cases) {
        SCOPED_TRACE(row.button);
        m_ran.clear();
        SendMessageW(control(row.button), BM_CLICK, 0, 0);
        EXPECT_EQ(m_ran, std::vector<Command>{row.command});
    }
    m_ran.clear();
    SendMessageW(m_window->handle(), WM_COMMAND, MAKEWPARAM(m_window->menuItemId(Command::GetAll), 0), 0);
    EXPECT_EQ(m_ran, std::vector<Command>{Command::GetAll});
    // Labels run nothing.
    m_ran.clear();
    SendMessageW(m_window->handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control("标签1")), STN_CLICKED),
                 reinterpret_cast<LPARAM>(control("标签1")));
    EXPECT_TRUE(m_ran.empty());
}

TEST_F(WindowTest, ACommandRunsUnderTheWaitCursor)
{
    HCURSOR during = nullptr;
    CommandTable commands;
    commands[Command::LocationBackup] = [&during](ResultBoxes&) { during = GetCursor(); };
    remake(std::move(commands));
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    SendMessageW(control("按钮2"), BM_CLICK, 0, 0);
    EXPECT_EQ(during, LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

TEST_F(WindowTest, BoxesShowTheirCodePage936TextsAsUnicode)
{
    // The system's own code page plays no part: the texts reach USER32 as UTF-16.
    // These tests run where it is not 936, so that ANSI calls would show garbage.
    EXPECT_NE(GetACP(), 936u);
    struct BoxCase {
        const char* name;
        Box box;
        const char* written; // UTF-8, converted to code page 936 first
        const wchar_t* shown;
    };
    const BoxCase cases[] = {
        {"chinese_in_a_single_line_box", Box::编辑框6, "您的IP属地：广东省深圳市 电信",
         L"您的IP属地：广东省深圳市 电信"},
        {"multi_line_box", Box::编辑框11, "网卡名称:eth0", L"网卡名称:eth0"},
        {"empty", Box::编辑框1, "", L""},
    };
    for (const BoxCase& row : cases) {
        SCOPED_TRACE(row.name);
        m_window->setBoxText(row.box, cp936(row.written));
        EXPECT_EQ(m_window->boxText(row.box), row.shown) << utf8(m_window->boxText(row.box));
    }
    // Half a character, as a cut may leave it, shows as U+FFFD.
    m_window->setBoxText(Box::编辑框5, Text(std::string_view("IP\xb5")));
    EXPECT_EQ(m_window->boxText(Box::编辑框5), L"IP\uFFFD");
}

TEST_F(WindowTest, TypedTextStaysUntilACommandReplacesItWhole)
{
    HWND box = control("编辑框2");
    SetWindowTextW(box, L"typed by the user");
    pumpMessages(m_window.get());
    EXPECT_EQ(m_window->boxText(Box::编辑框2), L"typed by the user");
    m_window->setBoxText(Box::编辑框2, cp936("您的内网IP地址是:192.168.1.100"));
    EXPECT_EQ(windowText(box), L"您的内网IP地址是:192.168.1.100");
}

TEST_F(WindowTest, ABoxTakesTextsBeyondTheDefaultLimit)
{
    constexpr std::size_t kLong = 40000; // beyond the edit control's default 32767
    m_window->setBoxText(Box::编辑框4, Text(std::string(kLong, 'x')));
    EXPECT_EQ(m_window->boxText(Box::编辑框4).size(), kLong);
}

} // namespace
} // namespace morvale
