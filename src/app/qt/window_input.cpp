#include "app/qt/window_input.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace morvale {
namespace {

bool isMultiLine(const QObject* widget) { return qobject_cast<const QPlainTextEdit*>(widget) != nullptr; }

} // namespace

WindowInput::WindowInput(QWidget& window, QWidget& background, std::vector<QWidget*> focusOrder)
    : QObject(&window), m_window(window), m_background(background), m_focusOrder(std::move(focusOrder))
{
    m_background.installEventFilter(this);
    for (std::size_t i = 1; i < m_focusOrder.size(); ++i)
        QWidget::setTabOrder(m_focusOrder[i - 1], m_focusOrder[i]);
}

void WindowInput::watch(QWidget& control) { control.installEventFilter(this); }

void WindowInput::moveFocus(QWidget* from, bool forward)
{
    if (m_focusOrder.empty())
        return;
    const auto count = static_cast<std::ptrdiff_t>(m_focusOrder.size());
    const auto found = std::find(m_focusOrder.begin(), m_focusOrder.end(), from);
    // From outside the order, Tab goes to its first control and Shift+Tab to its last.
    const std::ptrdiff_t index = found != m_focusOrder.end() ? found - m_focusOrder.begin() : (forward ? -1 : 0);
    const std::ptrdiff_t next = (index + (forward ? 1 : count - 1)) % count;
    m_focusOrder[static_cast<std::size_t>(next)]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool WindowInput::handleKey(QObject* watched, const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Escape:
        m_window.close();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        moveFocus(qobject_cast<QWidget*>(watched),
                  key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No button is the default one; only the multi-line boxes take Enter.
        return !isMultiLine(watched);
    default:
        return false;
    }
}

bool WindowInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        return handleKey(watched, *static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const bool movesWindow = watched == &m_background || qobject_cast<QLabel*>(watched) != nullptr;
        if (movesWindow && press->button() == Qt::LeftButton) {
            // As a press on the title bar: the window system moves the window.
            if (m_window.windowHandle() != nullptr)
                m_window.windowHandle()->startSystemMove();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace morvale
