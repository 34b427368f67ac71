#pragma once
// How the main window feels between commands: Tab and Shift+Tab follow a fixed
// order and wrap, Esc closes the window from any control, Enter breaks lines in the
// multi-line boxes and does nothing elsewhere, and a left press on the background
// or on a label moves the window as a press on its title bar would.

#include "app/control_table.h"

#include <QObject>

#include <map>
#include <vector>

class QKeyEvent;
class QWidget;

namespace morvale {

class WindowInput : public QObject {
public:
    /// `background` is the client area behind the controls; `focusOrder` lists the
    /// controls that take the focus, in Tab order.
    WindowInput(QWidget& window, QWidget& background, std::vector<QWidget*> focusOrder);

    /// Starts handling the keys and presses that reach `control`, a control of `kind`.
    void watch(QWidget& control, ControlKind kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QObject* watched, const QKeyEvent& key);
    void moveFocus(QWidget* from, bool forward);

    QWidget& m_window;
    QWidget& m_background;
    std::vector<QWidget*> m_focusOrder;
    std::map<const QObject*, ControlKind> m_kinds;
};

} // namespace morvale
