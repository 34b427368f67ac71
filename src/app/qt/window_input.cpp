#include "app/qt/window_input.h"

#include "app/window_behaviour.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace morvale {
namespace {

KeyPress translate(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    const bool otherModifier = (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    switch (key.key()) {
    case Qt::Key_Escape:
        return {WindowKey::Escape, false, otherModifier};
    case Qt::Key_Tab:
        return {WindowKey::Tab, (modifiers & Qt::ShiftModifier) != 0, otherModifier};
    case Qt::Key_Backtab:
        return {WindowKey::Tab, true, otherModifier};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {WindowKey::Enter, false, otherModifier};
    default:
        return {WindowKey::Other, false, otherModifier};
    }
}

} // namespace

WindowInput::WindowInput(QWidget& window, QWidget& background, std::vector<QWidget*> focusOrder)
    : QObject(&window), m_window(window), m_background(background), m_focusOrder(std::move(focusOrder))
{
    m_background.installEventFilter(this);
    for (std::size_t i = 1; i < m_focusOrder.size(); ++i)
        QWidget::setTabOrder(m_focusOrder[i - 1], m_focusOrder[i]);
}

void WindowInput::watch(QWidget& control, ControlKind kind)
{
    m_kinds[&control] = kind;
    control.installEventFilter(this);
}

void WindowInput::moveFocus(QWidget* from, bool forward)
{
    if (const std::optional<QWidget*> target = nextInFocusOrder(m_focusOrder, from, forward))
        (*target)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool WindowInput::handleKey(QObject* watched, const QKeyEvent& key)
{
    const auto kind = m_kinds.find(watched);
    const KeyAction action =
        keyAction(translate(key), kind != m_kinds.end() ? std::optional(kind->second) : std::nullopt);
    return carryOut(
        action, [this] { m_window.close(); },
        [this, watched](bool forward) { moveFocus(qobject_cast<QWidget*>(watched), forward); });
}

bool WindowInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        return handleKey(watched, *static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const auto kind = m_kinds.find(watched);
        const bool movesWindow =
            watched == &m_background || (kind != m_kinds.end() && kind->second == ControlKind::Label);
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
