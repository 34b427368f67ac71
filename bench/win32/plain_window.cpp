// The floor for morvale.exe's start-up: the same window in plain USER32. The same
// controls in the same places with the same captions (as the window's description
// in tests/app/described_window.h has them), the same styles, the same two menus,
// title, icon, size, placement and font, shown at once; no picture, no network or
// host library, no logic. Whatever morvale.exe needs beyond this program is what
// its own work costs.

#include "app/described_window.h"

#include <windows.h>

#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

namespace {

using morvale::ControlKind;
namespace described = morvale::testing;

/// The main window's outer size.
constexpr int kOuterWidth = 511;
constexpr int kOuterHeight = 371;

/// The icon resource (plain_window.rc), the same icon file as morvale.exe's.
constexpr int kIconResource = 1;

constexpr wchar_t kClassName[] = L"MorvalePlainWindow";

/// The frame: title bar with system menu, minimise and maximise boxes, no sizing border.
constexpr DWORD kFrameStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;

/// Each kind of control as a system control: its class, styles and extended styles.
/// A label is a plain centred static text with the raised double border, where
/// morvale draws its own.
struct SystemControl {
    ControlKind kind;
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr SystemControl kSystemControls[] = {
    {ControlKind::Button, L"BUTTON",
     kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE, 0},
    {ControlKind::SingleLineEdit, L"EDIT", kChild | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_STATICEDGE},
    {ControlKind::MultiLineEdit, L"EDIT",
     kChild | WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, WS_EX_STATICEDGE},
    {ControlKind::Label, L"STATIC", kChild | SS_CENTER | SS_CENTERIMAGE, WS_EX_DLGMODALFRAME},
};

const SystemControl& systemControl(ControlKind kind)
{
    for (const SystemControl& control : kSystemControls) {
        if (control.kind == kind)
            return control;
    }
    return kSystemControls[0];
}

/// A text of the description in UTF-16, cut short at 255 characters. Fixed
/// buffers and no string class keep the C++ library's string code out of the floor.
struct WideText {
    wchar_t text[256] = {};
};

/// `pieces` (UTF-8) one after the other, in UTF-16; a piece that does not fit is left out.
WideText wide(std::initializer_list<std::string_view> pieces)
{
    WideText result;
    int used = 0;
    for (std::string_view piece : pieces) {
        if (!piece.empty())
            used +=
                MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()),
                                    result.text + used, static_cast<int>(std::size(result.text)) - 1 - used);
    }
    return result;
}

/// A caption of the description with the location hosts of this build in place of
/// the described ones, as morvale names the two location buttons.
WideText caption(std::string_view text)
{
    constexpr std::pair<std::string_view, std::string_view> kHosts[] = {
        {described::kDescribedPrimaryHost, MORVALE_PLAIN_LOCATION_PRIMARY_HOST},
        {described::kDescribedBackupHost, MORVALE_PLAIN_LOCATION_BACKUP_HOST}};
    for (const auto& [describedHost, buildHost] : kHosts) {
        const std::size_t at = text.find(describedHost);
        const std::size_t end = at + describedHost.size();
        if (at != std::string_view::npos && end < text.size() && text[end] == ')')
            return wide({{text.data(), at}, buildHost, {text.data() + end, text.size() - end}});
    }
    return wide({text});
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

/// The menu bar as described: one popup menu for each run of items of one menu.
HMENU makeMenus()
{
    HMENU bar = CreateMenu();
    HMENU menu = nullptr;
    std::string_view menuName;
    UINT id = 1000;
    for (const described::DescribedMenuItem& item : described::describedMenu()) {
        if (menu == nullptr || menuName != item.menu) {
            menu = CreatePopupMenu();
            menuName = item.menu;
            AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), wide({item.menu}).text);
        }
        AppendMenuW(menu, MF_STRING, id++, wide({item.item}).text);
    }
    return bar;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0)
        return 1;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - kOuterWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - kOuterHeight) / 2;
    HWND window = CreateWindowExW(0, kClassName, L"Morvale", kFrameStyle, left, top, kOuterWidth,
                                  kOuterHeight, nullptr, makeMenus(), instance, nullptr);
    if (window == nullptr)
        return 1;
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(window, WM_SETFONT, font, FALSE);
    for (const described::DescribedControl& control : described::describedControls()) {
        const SystemControl& system = systemControl(control.kind);
        HWND child = CreateWindowExW(system.exStyle, system.className, caption(control.caption).text,
                                     system.style, control.left, control.top, control.width, control.height,
                                     window, nullptr, instance, nullptr);
        SendMessageW(child, WM_SETFONT, font, FALSE);
    }
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
