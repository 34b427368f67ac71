// The floor for morvale.exe's start-up: the same window in plain USER32. The same
// sixteen controls in the same places, with the same styles and captions, the same
// two menus, title, icon, size, placement and font, shown at once; no picture, no
// network or host library, no logic. Whatever morvale.exe needs beyond this
// program is what its own work costs.

#include <windows.h>

#include <array>

namespace {

/// The main window's outer size.
constexpr int kOuterWidth = 511;
constexpr int kOuterHeight = 371;

/// The icon resource (plain_window.rc), the same icon file as morvale.exe's.
constexpr int kIconResource = 1;

constexpr wchar_t kClassName[] = L"MorvalePlainWindow";

constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kButtonStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE;
constexpr DWORD kLineStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
constexpr DWORD kMultiStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE;

enum class Kind { Button, Line, Multi, Label };

struct Control {
    Kind kind;
    int left;
    int top;
    int width;
    int height;
    const wchar_t* text;
};

// The location hosts of this build name the two location buttons, as in morvale.
#define MORVALE_WIDE(text) L##text
#define MORVALE_WIDEN(text) MORVALE_WIDE(text)
constexpr const wchar_t* kPrimaryCaption =
    L"IP属地查询(" MORVALE_WIDEN(MORVALE_PLAIN_LOCATION_PRIMARY_HOST) L")";
constexpr const wchar_t* kBackupCaption =
    L"备用IP属地(" MORVALE_WIDEN(MORVALE_PLAIN_LOCATION_BACKUP_HOST) L")";

const std::array<Control, 16> kControls = {{
    {Kind::Button, 8, 8, 112, 64, L"获取本机外网IP和内网IP地址MAC地址"},
    {Kind::Line, 120, 8, 376, 32, L""},
    {Kind::Line, 120, 40, 376, 32, L""},
    {Kind::Button, 8, 72, 112, 32, kPrimaryCaption},
    {Kind::Line, 120, 72, 376, 32, L""},
    {Kind::Button, 8, 104, 112, 32, L"备用外网IP查询"},
    {Kind::Line, 120, 104, 376, 32, L""},
    {Kind::Button, 8, 136, 112, 32, kBackupCaption},
    {Kind::Line, 120, 136, 376, 32, L""},
    {Kind::Label, 8, 168, 112, 32, L"主机名"},
    {Kind::Line, 120, 168, 376, 32, L""},
    {Kind::Label, 8, 200, 112, 32, L"网卡名称"},
    {Kind::Multi, 120, 200, 376, 32, L""},
    {Kind::Label, 8, 232, 112, 32, L"网卡MAC地址"},
    {Kind::Multi, 120, 232, 376, 32, L""},
    {Kind::Button, 200, 272, 168, 32, L"一键获取所有信息"},
}};

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HMENU makeMenus()
{
    HMENU bar = CreateMenu();
    HMENU start = CreatePopupMenu();
    AppendMenuW(start, MF_STRING, 1000, L"获取所有信息");
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(start), L"开始");
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, 1001, L"关于");
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(help), L"帮助");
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
    HWND window = CreateWindowExW(0, kClassName, L"Morvale", kWindowStyle, left, top, kOuterWidth,
                                  kOuterHeight, nullptr, makeMenus(), instance, nullptr);
    if (window == nullptr)
        return 1;
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(window, WM_SETFONT, font, FALSE);
    for (const Control& control : kControls) {
        const wchar_t* name = L"STATIC";
        DWORD style = kLabelStyle;
        DWORD exStyle = WS_EX_DLGMODALFRAME;
        switch (control.kind) {
        case Kind::Button:
            name = L"BUTTON", style = kButtonStyle, exStyle = 0;
            break;
        case Kind::Line:
            name = L"EDIT", style = kLineStyle, exStyle = WS_EX_STATICEDGE;
            break;
        case Kind::Multi:
            name = L"EDIT", style = kMultiStyle, exStyle = WS_EX_STATICEDGE;
            break;
        case Kind::Label:
            break;
        }
        HWND child = CreateWindowExW(exStyle, name, control.text, style, control.left, control.top,
                                     control.width, control.height, window, nullptr, instance, nullptr);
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
