#pragma once
// The program's only window. It builds its controls and menu from the tables of
// control_table.h, forwards clicks and menu choices to the dispatch table and lets
// commands write the read-out boxes; the commands themselves live elsewhere.

#include "app/command.h"
#include "app/control_table.h"
#include "app/qt/background_picture.h"
#include "lookup/result_boxes.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;

namespace morvale {

class BackgroundArea;
class WindowInput;

class MainWindow : public QMainWindow, public ResultBoxes {
public:
    /// `commands` binds each command to its code; the location hosts complete the
    /// captions of 按钮5 and 按钮2; an absent `background` leaves the fill colour.
    MainWindow(CommandTable commands, const Text& primaryLocationHost, const Text& backupLocationHost,
               BackgroundPicture background);

    /// Replaces the whole text of one read-out box.
    void setBoxText(Box box, const Text& text) override;

    /// The text a box shows now, as the user sees it.
    QString boxText(Box box) const;

    /// The control with the given name, or nullptr.
    QWidget* control(std::string_view name) const;

    /// The menu bar's item that runs `command`, or nullptr.
    QAction* menuAction(Command command) const;

    /// Runs `command` now, unless a run-time fault has stopped dispatch.
    void dispatch(Command command);

    /// Places the window centred on the full primary screen.
    void centreOnScreen();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls(const std::vector<ControlRow>& table);
    void buildMenus();
    QWidget* makeControl(const ControlRow& row);
    void nameForScreenReaders(const std::vector<ControlRow>& table);
    void fitOuterSize();
    void keepNormalSize();

    CommandTable m_commands;
    BackgroundArea* m_area;
    std::map<std::string, QWidget*, std::less<>> m_controls;
    std::map<Box, QWidget*> m_boxes;
    std::map<Command, QAction*> m_menuActions;
    WindowInput* m_input = nullptr; // a child of the window
    bool m_outerSizeFitted = false;
    QMargins m_frame;    // the window manager's frame, once m_outerSizeFitted
    QTimer m_frameCheck; // looks for the frame until it is known
    QElapsedTimer m_frameCheckStart;
    QSize m_normalSize{kOuterWidth, kOuterHeight};
};

} // namespace morvale
