#include "app/qt/main_window.h"

#include "app/command_dispatch.h"
#include "app/qt/background_area.h"
#include "app/qt/qt_text.h"
#include "app/qt/window_input.h"
#include "app/qt/window_system.h"
#include "app/qt/wrapping_button.h"
#include "app/window_behaviour.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <limits>

namespace morvale {
namespace {

/// Black text on white with a thin sunken edge: dark above and left, light below
/// and right.
const QString kEditStyle = QStringLiteral("%1 { background: white; color: black; border: 1px solid; "
                                          "border-color: #808080 #ffffff #ffffff #808080; }");

/// Edit boxes take texts of any length; Qt's default cap is 32767 characters.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

/// Width of each of the two bevels of a label's raised double border.
constexpr int kLabelBorder = 2;

/// How often, after showing, the window looks again whether the window manager has
/// reported its frame, in case no move or resize event brings the news; a busy
/// window manager may take seconds to frame a new window.
constexpr int kFrameCheckIntervalMs = 100;

/// How long after showing the window keeps looking for its frame; without a window
/// manager no frame ever comes.
constexpr int kFrameCheckLimitMs = 15000;

/// How long a new window state may follow the new size it comes with.
constexpr int kStateReportMs = 150;

/// Lets the edit box show its selection only while it has the focus. Without the
/// focus a box paints its inactive colours, where the selection looks like the
/// rest of the text; the selection itself stays, for when the focus comes back.
void hideSelectionWithoutFocus(QWidget& edit)
{
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    edit.setPalette(palette);
}

/// Shows a busy cursor for as long as a command runs on the window's thread.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor()
    {
        if (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

MainWindow::MainWindow(CommandTable commands, const Text& primaryLocationHost, const Text& backupLocationHost,
                       BackgroundPicture background)
    : m_commands(std::move(commands)), m_area(new BackgroundArea(std::move(background), this))
{
    connect(&m_frameCheck, &QTimer::timeout, this, [this] {
        fitOuterSize();
        if (m_outerSizeFitted || m_frameCheckStart.hasExpired(kFrameCheckLimitMs))
            m_frameCheck.stop();
    });
    setWindowTitle(toQString(windowCaption()));
    setCentralWidget(m_area);
    buildMenus();
    buildControls(controlTable(primaryLocationHost, backupLocationHost));
    resize(kOuterWidth, kOuterHeight); // trimmed by the frame once it is known
}

void MainWindow::buildMenus()
{
    for (const Menu& bar : morvale::menuBar(menuTable())) {
        QMenu* menu = menuBar()->addMenu(toQString(bar.title));
        for (const MenuRow& row : bar.items) {
            QAction* action = menu->addAction(toQString(row.item));
            const Command command = row.command;
            connect(action, &QAction::triggered, this, [this, command] { dispatch(command); });
            m_menuActions[command] = action;
        }
    }
}

void MainWindow::buildControls(const std::vector<ControlRow>& table)
{
    for (const ControlRow& row : table) {
        QWidget* widget = makeControl(row);
        widget->setObjectName(QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())));
        widget->setGeometry(row.left, row.top, row.width, row.height);
        m_controls.emplace(std::string(row.name), widget);
        if (row.box)
            m_boxes[*row.box] = widget;
    }
    nameForScreenReaders(table);
    std::vector<QWidget*> order;
    for (std::string_view name : focusOrder()) {
        if (QWidget* widget = control(name))
            order.push_back(widget);
    }
    if (!order.empty())
        order.front()->setFocus(Qt::OtherFocusReason);
    m_input = new WindowInput(*this, *m_area, std::move(order));
    for (const ControlRow& row : table)
        m_input->watch(*control(row.name), row.kind);
}

void MainWindow::nameForScreenReaders(const std::vector<ControlRow>& table)
{
    // Before a command fills them the boxes are empty, so only their names tell a
    // screen reader's user which box is which. Buttons and labels go by their texts.
    for (const ControlRow& row : table) {
        QWidget* widget = control(row.name);
        if (row.box)
            widget->setAccessibleName(toQString(morvale::accessibleName(table, row.name)));
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !row.labelFor.empty())
            label->setBuddy(control(row.labelFor)); // the label-for and labelled-by relations
    }
}

QWidget* MainWindow::makeControl(const ControlRow& row)
{
    switch (row.kind) {
    case ControlKind::Button: {
        auto* button = new WrappingButton(toQString(row.startText), m_area);
        const Command command = row.command;
        connect(button, &QPushButton::clicked, this, [this, command] { dispatch(command); });
        return button;
    }
    case ControlKind::SingleLineEdit: {
        auto* edit = new QLineEdit(toQString(row.startText), m_area);
        edit->setFrame(false);
        edit->setMaxLength(kNoLengthLimit);
        edit->setStyleSheet(kEditStyle.arg(QStringLiteral("QLineEdit")));
        hideSelectionWithoutFocus(*edit);
        return edit;
    }
    case ControlKind::MultiLineEdit: {
        auto* edit = new QPlainTextEdit(toQString(row.startText), m_area);
        edit->setStyleSheet(kEditStyle.arg(QStringLiteral("QPlainTextEdit")));
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        edit->setTabChangesFocus(true);
        hideSelectionWithoutFocus(*edit);
        return edit;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(toQString(row.startText), m_area);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(false);
        label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        label->setLineWidth(kLabelBorder);
        // The label paints its own button-face background over the picture.
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        label->setFocusPolicy(Qt::NoFocus);
        return label;
    }
    }
    return new QWidget(m_area);
}

void MainWindow::setBoxText(Box box, const Text& text)
{
    const auto found = m_boxes.find(box);
    if (found == m_boxes.end())
        return;
    const QString shown = toQString(text);
    if (auto* line = qobject_cast<QLineEdit*>(found->second)) {
        line->setText(shown);
        line->setCursorPosition(0); // show the start, as a freshly filled box should
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(found->second)) {
        multi->setPlainText(shown);
    }
}

QString MainWindow::boxText(Box box) const
{
    const auto found = m_boxes.find(box);
    if (found == m_boxes.end())
        return {};
    if (auto* line = qobject_cast<QLineEdit*>(found->second))
        return line->text();
    if (auto* multi = qobject_cast<QPlainTextEdit*>(found->second))
        return multi->toPlainText();
    return {};
}

QWidget* MainWindow::control(std::string_view name) const
{
    const auto found = m_controls.find(name);
    return found == m_controls.end() ? nullptr : found->second;
}

QAction* MainWindow::menuAction(Command command) const
{
    const auto found = m_menuActions.find(command);
    return found == m_menuActions.end() ? nullptr : found->second;
}

void MainWindow::dispatch(Command command)
{
    dispatchCommand<BusyCursor>(m_commands, command, *this);
}

void MainWindow::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect full = screen->geometry(); // the whole display, not the work area
    const QPoint outerTopLeft(full.x() + (full.width() - kOuterWidth) / 2,
                              full.y() + (full.height() - kOuterHeight) / 2);
    // Once the frame is known the window itself is placed inside it: Qt would place
    // it by the frame that it knows of, which may be none.
    if (m_outerSizeFitted)
        setGeometry(QRect(outerTopLeft + QPoint(m_frame.left(), m_frame.top()), m_normalSize));
    else
        move(outerTopLeft);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    fitOuterSize();
    if (m_outerSizeFitted || m_frameCheck.isActive())
        return;
    m_frameCheckStart.start();
    m_frameCheck.start(kFrameCheckIntervalMs);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    fitOuterSize();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitOuterSize();
    keepNormalSize();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        keepNormalSize();
}

void MainWindow::keepNormalSize()
{
    // Window managers offer maximising only together with resizing, so resizing
    // stays allowed and any size but the fixed one is taken back while the window
    // is in its normal state. The check waits a moment: a window manager reports a
    // maximised state only after the maximised size.
    const auto takeBack = [this] {
        constexpr Qt::WindowStates kOtherStates =
            Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
        if (isVisible() && !(windowState() & kOtherStates) && size() != m_normalSize)
            resize(m_normalSize);
    };
    QTimer::singleShot(kStateReportMs, this, takeBack);
}

void MainWindow::fitOuterSize()
{
    if (m_outerSizeFitted || !isVisible() || isMaximized() || isMinimized())
        return;
    // Qt keeps the X11 frame it saw first, which may be none yet or a frame still
    // being made, so the window manager's own word is read where there is one.
    std::optional<QMargins> frame = windowManagerFrame(*this);
    if (!frame) {
        const QRect outer = frameGeometry();
        const QRect inner = geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const bool plausible =
        frame->left() >= 0 && frame->top() >= 0 && frame->right() >= 0 && frame->bottom() >= 0;
    if (frame->isNull() || !plausible)
        return; // no frame reported (yet): the inner size is all there is
    m_outerSizeFitted = true;
    m_frame = *frame;
    m_normalSize =
        QSize(kOuterWidth - frame->left() - frame->right(), kOuterHeight - frame->top() - frame->bottom());
    centreOnScreen();
}

} // namespace morvale
