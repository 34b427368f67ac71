#include "app/win32/main_window.h"

#include "app/command_dispatch.h"
#include "app/win32/resource_ids.h"
#include "app/window_behaviour.h"
#include "text/win32/wide_text.h"

#include <windowsx.h>

namespace morvale {
namespace {

constexpr wchar_t kClassName[] = L"MorvaleMainWindow";

/// The frame: title bar with system menu, minimise and maximise boxes, no sizing
/// border; children are not painted over by the background.
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;

constexpr DWORD kButtonStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE;
constexpr DWORD kSingleLineEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
constexpr DWORD kMultiLineEditStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_OWNERDRAW;
/// A static text that is never shown: it only names the read-out box after it.
constexpr DWORD kHiddenNameStyle = WS_CHILD | SS_LEFT;

/// How a label draws its text: one line, centred both ways.
constexpr UINT kLabelTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

/// Control identifiers are this plus the row's place in the control table.
constexpr UINT kFirstControlId = 100;
/// Menu item identifiers are this plus the row's place in the menu table.
constexpr UINT kFirstMenuId = 1000;

/// Edit boxes take texts of any length: EM_SETLIMITTEXT with 0 lifts the
/// system's default cap of 32767 characters to the largest it allows.
constexpr WPARAM kNoLengthLimit = 0;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct ControlClass {
    const wchar_t* name;
    DWORD style;
    DWORD exStyle;
};

ControlClass controlClass(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button:
        return {L"BUTTON", kButtonStyle, 0};
    case ControlKind::SingleLineEdit:
        return {L"EDIT", kSingleLineEditStyle, WS_EX_STATICEDGE};
    case ControlKind::MultiLineEdit:
        return {L"EDIT", kMultiLineEditStyle, WS_EX_STATICEDGE};
    case ControlKind::Label:
        return {L"STATIC", kLabelStyle, WS_EX_DLGMODALFRAME};
    }
    return {L"STATIC", kLabelStyle, 0};
}

/// The program icon at the size the system wants for `widthMetric`, or null when
/// the program carries no icon.
HICON loadIcon(HINSTANCE instance, int widthMetric, int heightMetric)
{
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(MORVALE_ICON_RESOURCE), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric),
                                         LR_DEFAULTCOLOR));
}

bool registerWindowClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, kClassName, &existing))
        return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = loadIcon(instance, SM_CXICON, SM_CYICON);
    windowClass.hIconSm = loadIcon(instance, SM_CXSMICON, SM_CYSMICON);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr; // the window paints all of its background itself
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
}

/// Shows the wait cursor for as long as a command runs on the window's thread;
/// the thread reads no messages meanwhile, so nothing sets another cursor.
class BusyCursor {
public:
    BusyCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~BusyCursor() { SetCursor(m_previous != nullptr ? m_previous : LoadCursorW(nullptr, IDC_ARROW)); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    HCURSOR m_previous;
};

} // namespace

MainWindow::MainWindow(CommandTable commands, const Text& primaryLocationHost, const Text& backupLocationHost,
                       BackgroundPicture background)
    : m_commands(std::move(commands)), m_background(std::move(background)),
      m_font(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)))
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registerWindowClass(instance, windowProcedure))
        return;
    HMENU menu = buildMenus();
    if (menu == nullptr)
        return;
    // The full primary screen, not the work area; the division truncates.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - kOuterWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - kOuterHeight) / 2;
    const std::wstring caption = cp936ToWide(windowCaption().view());
    // WM_NCCREATE stores the handle in m_handle.
    if (CreateWindowExW(0, kClassName, caption.c_str(), kWindowStyle, left, top, kOuterWidth, kOuterHeight,
                        nullptr, menu, instance, this) == nullptr) {
        DestroyMenu(menu);
        m_handle = nullptr;
        return;
    }
    SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    m_complete = buildControls(controlTable(primaryLocationHost, backupLocationHost));
    fitOuterSize();
}

MainWindow::~MainWindow()
{
    if (m_handle != nullptr)
        DestroyWindow(m_handle);
}

HMENU MainWindow::buildMenus()
{
    HMENU bar = CreateMenu();
    if (bar == nullptr)
        return nullptr;
    UINT id = kFirstMenuId;
    for (const Menu& menu : menuBar(menuTable())) {
        HMENU popup = CreatePopupMenu();
        if (popup == nullptr || !AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                                             cp936ToWide(menu.title.view()).c_str())) {
            DestroyMenu(bar);
            return nullptr;
        }
        for (const MenuRow& row : menu.items) {
            AppendMenuW(popup, MF_STRING, id, cp936ToWide(row.item.view()).c_str());
            m_commandById[id] = row.command;
            m_menuIds[row.command] = id;
            ++id;
        }
    }
    return bar;
}

bool MainWindow::buildControls(const std::vector<ControlRow>& table)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    UINT id = kFirstControlId;
    std::map<HWND, ControlKind> kinds;
    for (const ControlRow& row : table) {
        if (row.box && labelOf(table, row.name) == nullptr &&
            !addHiddenName(row, accessibleName(table, row.name)))
            return false;
        const ControlClass kind = controlClass(row.kind);
        const std::wstring text = cp936ToWide(row.startText.view());
        HWND control = CreateWindowExW(kind.exStyle, kind.name, text.c_str(), kind.style, row.left, row.top,
                                       row.width, row.height, m_handle,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
        if (control == nullptr)
            return false;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        if (row.kind == ControlKind::SingleLineEdit || row.kind == ControlKind::MultiLineEdit)
            SendMessageW(control, EM_SETLIMITTEXT, kNoLengthLimit, 0);
        kinds[control] = row.kind;
        if (row.command != Command::None)
            m_commandById[id] = row.command;
        m_controls.emplace(std::string(row.name), control);
        if (row.box)
            m_boxes[*row.box] = control;
        ++id;
    }
    std::vector<HWND> order;
    for (std::string_view name : focusOrder()) {
        if (HWND found = control(name))
            order.push_back(found);
    }
    m_input = std::make_unique<WindowInput>(m_handle, std::move(order), std::move(kinds));
    return true;
}

bool MainWindow::addHiddenName(const ControlRow& box, const Text& name)
{
    // Screen readers, through MSAA and UI Automation alike, name an edit box after
    // the static text that comes right before it among the window's children; a
    // labelled box has its label there. A box without one gets a static text that
    // is never shown, so the window looks as it did and the box's own text stays
    // what the commands write.
    const std::wstring text = cp936ToWide(name.view());
    return CreateWindowExW(0, L"STATIC", text.c_str(), kHiddenNameStyle, box.left, box.top, box.width,
                           box.height, m_handle, nullptr, GetModuleHandleW(nullptr), nullptr) != nullptr;
}

void MainWindow::fitOuterSize()
{
    RECT outer{};
    if (!GetWindowRect(m_handle, &outer))
        return;
    if (outer.right - outer.left != kOuterWidth || outer.bottom - outer.top != kOuterHeight)
        SetWindowPos(m_handle, nullptr, 0, 0, kOuterWidth, kOuterHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::show()
{
    ShowWindow(m_handle, SW_SHOWDEFAULT);
    UpdateWindow(m_handle);
}

void MainWindow::setBoxText(Box box, const Text& text)
{
    const auto found = m_boxes.find(box);
    if (found == m_boxes.end())
        return;
    SetWindowTextW(found->second, cp936ToWide(text.view()).c_str());
}

std::wstring MainWindow::boxText(Box box) const
{
    const auto found = m_boxes.find(box);
    if (found == m_boxes.end())
        return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(found->second)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(found->second, text.data(), static_cast<int>(text.size()))));
    return text;
}

HWND MainWindow::control(std::string_view name) const
{
    const auto found = m_controls.find(name);
    return found == m_controls.end() ? nullptr : found->second;
}

UINT MainWindow::menuItemId(Command command) const
{
    const auto found = m_menuIds.find(command);
    return found == m_menuIds.end() ? 0 : found->second;
}

void MainWindow::dispatch(Command command)
{
    dispatchCommand<BusyCursor>(m_commands, command, *this);
}

bool MainWindow::filterMessage(const MSG& message)
{
    return m_input != nullptr && m_input->filterMessage(message);
}

void MainWindow::onCommand(WPARAM wParam, LPARAM lParam)
{
    const bool fromMenu = lParam == 0 && HIWORD(wParam) == 0;
    const bool fromButton = lParam != 0 && HIWORD(wParam) == BN_CLICKED;
    if (!fromMenu && !fromButton)
        return;
    const auto found = m_commandById.find(LOWORD(wParam));
    if (found != m_commandById.end())
        dispatch(found->second);
}

void MainWindow::paint()
{
    PAINTSTRUCT paintStruct{};
    HDC dc = BeginPaint(m_handle, &paintStruct);
    if (dc == nullptr)
        return;
    RECT client{};
    GetClientRect(m_handle, &client);
    m_background.paint(dc, client, paintStruct.rcPaint);
    EndPaint(m_handle, &paintStruct);
}

bool MainWindow::drawLabel(const DRAWITEMSTRUCT& item) const
{
    if (item.CtlType != ODT_STATIC)
        return false;
    // The label's own button-face background, so the picture does not show through.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(item.hwndItem)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(item.hwndItem, text.data(), static_cast<int>(text.size()))));
    HGDIOBJ previousFont = SelectObject(item.hDC, m_font);
    const COLORREF previousColour = SetTextColor(item.hDC, kBlack);
    const int previousMode = SetBkMode(item.hDC, TRANSPARENT);
    RECT area = item.rcItem;
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &area, kLabelTextFormat);
    SetBkMode(item.hDC, previousMode);
    SetTextColor(item.hDC, previousColour);
    SelectObject(item.hDC, previousFont);
    return true;
}

LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_handle = window;
    }
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->m_handle = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        onCommand(wParam, lParam);
        return 0;
    case WM_DRAWITEM:
        if (drawLabel(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)))
            return TRUE;
        break;
    case WM_CTLCOLOREDIT: {
        // Black on white in every edit box, whatever the system's colours.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, kBlack);
        SetBkColor(dc, kWhite);
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel; erasing first would only flicker
    case WM_PAINT:
        paint();
        return 0;
    case WM_LBUTTONDOWN:
        // Presses on buttons and edit boxes never come here; presses on labels do.
        if (m_input != nullptr) {
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(m_handle, &point);
            m_input->pressOnBackground(point);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE && m_input != nullptr)
            m_input->windowDeactivated();
        break;
    case WM_SETFOCUS:
        // A minimised window keeps the focus itself until it is restored.
        if (m_input != nullptr && !IsIconic(m_handle)) {
            m_input->windowFocused();
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_handle, message, wParam, lParam);
}

} // namespace morvale
