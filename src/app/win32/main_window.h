#pragma once
// The program's only window, made of USER32 controls. It builds its controls and
// menu from the tables of control_table.h, forwards clicks and menu choices to the
// dispatch table and lets commands write the read-out boxes; the commands
// themselves live elsewhere.

#include "app/command.h"
#include "app/control_table.h"
#include "app/win32/background_picture.h"
#include "app/win32/window_input.h"
#include "lookup/result_boxes.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvale {

class MainWindow : public ResultBoxes {
public:
    /// Creates the window with its menu bar and controls, hidden, centred on the
    /// primary screen. `commands` binds each command to its code; the location
    /// hosts complete the captions of 按钮5 and 按钮2; an empty `background`
    /// leaves the fill colour. Check created() before use.
    MainWindow(CommandTable commands, const Text& primaryLocationHost, const Text& backupLocationHost,
               BackgroundPicture background);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    /// True when the window and every control exist.
    bool created() const { return m_handle != nullptr && m_complete; }

    /// Shows the window and activates it; the focus goes to 按钮1.
    void show();

    /// Replaces the whole text of one read-out box.
    void setBoxText(Box box, const Text& text) override;

    /// The text a box shows now, as the user sees it.
    std::wstring boxText(Box box) const;

    /// Runs `command` now, unless a run-time fault has stopped dispatch.
    void dispatch(Command command);

    /// Handles the window's keys before the message loop translates them; true
    /// when the message must go no further.
    bool filterMessage(const MSG& message);

    /// The window's handle; null once it has been destroyed.
    HWND handle() const { return m_handle; }

    /// The control with the given name, or null.
    HWND control(std::string_view name) const;

    /// The identifier of the menu item that runs `command`, or 0.
    UINT menuItemId(Command command) const;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HMENU buildMenus();
    bool buildControls(const std::vector<ControlRow>& table);
    bool addHiddenName(const ControlRow& box, const Text& name);
    void fitOuterSize();
    void paint();
    bool drawLabel(const DRAWITEMSTRUCT& item) const;
    void onCommand(WPARAM wParam, LPARAM lParam);

    CommandTable m_commands;
    BackgroundPicture m_background;
    HWND m_handle = nullptr;
    bool m_complete = false;
    HFONT m_font = nullptr;
    std::map<std::string, HWND, std::less<>> m_controls;
    std::map<Box, HWND> m_boxes;
    std::map<UINT, Command> m_commandById;
    std::map<Command, UINT> m_menuIds;
    std::unique_ptr<WindowInput> m_input;
};

} // namespace morvale
