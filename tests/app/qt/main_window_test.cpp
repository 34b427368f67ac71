// The main window on the offscreen platform, with fake commands: its controls as
// the table gives them, its menu, dispatch, keyboard and focus.

#include "app/composite_commands.h"
#include "app/control_table.h"
#include "app/described_window.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "app/qt/wrapping_button.h"
#include "app/recording_commands.h"
#include "offscreen_app.h"
#include "support/test_text.h"
#include "text/cp936.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace morvale {
namespace {

using testing::cp936;
using testing::recordingCommands;

// Turns a UTF-8 literal into a QString, so the Chinese control names and captions written in this
// source can be compared with what the widgets return.
QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

/// How long a window change may take to settle on the offscreen platform.
constexpr int kSettleMs = 2000;

// Each test gets a fresh window whose commands are recording commands: every dispatched Command is
// appended to `ran`. The two location hosts given here are the ones LocationButtonsNameTheirHosts
// expects in the button captions. The window is shown and made active before the test body runs,
// so the focus and activation tests start from an active window.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::offscreenApplication();
        // `ran` is declared before `window`, so it is constructed first and destroyed last, and it
        // outlives every command the window may run.
        window = std::make_unique<MainWindow>(recordingCommands(ran), cp936("where.example"),
                                              cp936("backup.example:8080"), BackgroundPicture());
        window->show();
        QApplication::setActiveWindow(window.get());
        // An ASSERT in SetUp ends the test before its body when the window never becomes active,
        // rather than letting the focus checks fail for an unrelated reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Looks a control up by its object name. When the name is missing, it records a non-fatal
    // failure naming the control and returns nullptr.
    QWidget* control(const char* name)
    {
        QWidget* widget = window->control(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Gives an empty name when nothing has the focus, and no name in the focus order is empty.
    QString focusedName() const
    {
        QWidget* focused = QApplication::focusWidget();
        return focused != nullptr ? focused->objectName() : QString();
    }

    std::vector<Command> ran;
    std::unique_ptr<MainWindow> window;
};

// Each described row is checked against its widget: the same parent, the exact geometry, visible
// and enabled, and then properties that depend on the kind. The count of direct children makes
// sure no extra widget sits in the client area.
TEST_F(MainWindowTest, EveryControlHasTheDescribedKindPlaceAndText)
{
    const auto& described = testing::describedControls();
    ASSERT_FALSE(described.empty());
    const QWidget* client = window->centralWidget();
    // The client area holds these controls and nothing else.
    EXPECT_EQ(client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), qsizetype(described.size()));
    for (const testing::DescribedControl& row : described) {
        const std::string name(row.name);
        QWidget* widget = window->control(row.name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->parentWidget(), client) << name;
        EXPECT_EQ(widget->geometry(), QRect(row.left, row.top, row.width, row.height)) << name;
        EXPECT_TRUE(widget->isVisible() && widget->isEnabled()) << name;
        // The row's caption. Only buttons and labels compare against it; both edit kinds must
        // start empty instead.
        const QString start = q(row.caption);
        switch (row.kind) {
        case ControlKind::Button:
            // The ASSERT before the static_cast stops the test when the widget is of another kind,
            // so the cast is only reached for the right type.
            ASSERT_NE(dynamic_cast<WrappingButton*>(widget), nullptr) << name;
            EXPECT_EQ(static_cast<WrappingButton*>(widget)->caption(), start) << name;
            break;
        case ControlKind::SingleLineEdit:
            ASSERT_NE(qobject_cast<QLineEdit*>(widget), nullptr) << name;
            EXPECT_TRUE(static_cast<QLineEdit*>(widget)->text().isEmpty()) << name;
            EXPECT_FALSE(static_cast<QLineEdit*>(widget)->isReadOnly()) << name;
            break;
        case ControlKind::MultiLineEdit:
            ASSERT_NE(qobject_cast<QPlainTextEdit*>(widget), nullptr) << name;
            EXPECT_TRUE(static_cast<QPlainTextEdit*>(widget)->toPlainText().isEmpty()) << name;
            EXPECT_EQ(static_cast<QPlainTextEdit*>(widget)->verticalScrollBarPolicy(),
                      Qt::ScrollBarAlwaysOff);
            EXPECT_EQ(static_cast<QPlainTextEdit*>(widget)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            break;
        case ControlKind::Label:
            ASSERT_NE(qobject_cast<QLabel*>(widget), nullptr) << name;
            EXPECT_EQ(static_cast<QLabel*>(widget)->text(), start) << name;
            EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << name;
            break;
        }
    }
    // The client area, and with it every control, starts below the menu bar.
    EXPECT_EQ(client->mapTo(window.get(), QPoint(0, 0)).y(), window->menuBar()->height());
}

// Three parts: each box's accessible name matches the shared table, one name is pinned by literal,
// and each label and its box point at each other.
TEST_F(MainWindowTest, ScreenReadersHearWhatEachBoxShowsAndWhichLabelNamesIt)
{
    // Names from the shared table; the boxes' own texts stay empty.
    const auto table = controlTable(cp936("where.example"), cp936("backup.example:8080"));
    // Only rows with a box are checked. The box text must stay empty, so the accessible name can
    // only come from the accessibility layer and not from text shown in the box.
    for (const ControlRow& row : table) {
        if (!row.box)
            continue;
        QAccessibleInterface* box =
            QAccessible::queryAccessibleInterface(control(std::string(row.name).c_str()));
        ASSERT_NE(box, nullptr) << std::string(row.name);
        EXPECT_EQ(box->text(QAccessible::Name), toQString(accessibleName(table, row.name)))
            << std::string(row.name);
        EXPECT_TRUE(window->boxText(*row.box).isEmpty()) << std::string(row.name);
    }
    // 编辑框9 is pinned to a literal, so a change in accessibleName that moves every name at once
    // still fails here.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control("编辑框9"))->text(QAccessible::Name),
              q("网卡MAC地址"));

    // For each row with labelFor, the relation must hold both ways, with exactly one partner each:
    // the label lists the box as Labelled, and the box lists the label as Label.
    for (const testing::DescribedControl& described : testing::describedControls()) {
        if (std::string_view(described.labelFor).empty())
            continue;
        const char* labelName = described.name;
        const char* boxName = described.labelFor;
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(control(labelName));
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(control(boxName));
        const auto labelled = label->relations(QAccessible::Labelled);
        ASSERT_EQ(labelled.size(), 1) << labelName;
        EXPECT_EQ(labelled.front().first->object(), control(boxName)) << labelName;
        const auto labels = box->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << boxName;
        EXPECT_EQ(labels.front().first->object(), control(labelName)) << boxName;
    }
    // 编辑框1 is named by no label, so it has no Label relation.
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(control("编辑框1"))->relations(QAccessible::Label).isEmpty());
}

// The captions carry the hosts that SetUp passed to the constructor, written inside the brackets.
TEST_F(MainWindowTest, LocationButtonsNameTheirHosts)
{
    EXPECT_EQ(static_cast<WrappingButton*>(control("按钮5"))->caption(), q("IP属地查询(where.example)"));
    EXPECT_EQ(static_cast<WrappingButton*>(control("按钮2"))->caption(),
              q("备用IP属地(backup.example:8080)"));
}

TEST_F(MainWindowTest, WindowHasItsCaptionSizeAndPlace)
{
    EXPECT_EQ(window->windowTitle(), q("Morvale"));
    // Pins the outer size constants, so a change to either of them fails here as well as in the
    // geometry check.
    EXPECT_EQ(kOuterWidth, 511);
    EXPECT_EQ(kOuterHeight, 371);
    // The offscreen platform draws no frame, so the window itself is the outer size.
    EXPECT_EQ(window->frameGeometry().size(), QSize(kOuterWidth, kOuterHeight));
    window->centreOnScreen();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centring uses integer division. For example, an 800 x 600 screen gives ((800-511)/2,
    // (600-371)/2) = (144, 114).
    EXPECT_EQ(window->pos(),
              QPoint((screen.width() - kOuterWidth) / 2, (screen.height() - kOuterHeight) / 2));
}

// A plain resize is undone back to the normal size, while a maximise is kept and is bounded by the
// screen's available area.
TEST_F(MainWindowTest, ResizingIsTakenBackButMaximisingIsNot)
{
    const QSize normal = window->size();
    window->resize(normal + QSize(120, 80));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == normal; }, kSettleMs));

    window->showMaximized();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->width() > normal.width() && window->height() > normal.height(); }, kSettleMs));
    // After the window has grown, a short extra wait gives any snap back to the normal size time
    // to happen before the checks below.
    QTest::qWait(kSettleMs / 10); // room for a wrong snap back to show
    EXPECT_TRUE(window->isMaximized());
    EXPECT_GT(window->width(), normal.width());
    EXPECT_LE(window->width(), screen.width());
    // The controls keep their places; the background fills the rest.
    EXPECT_EQ(control("按钮3")->geometry(), QRect(200, 272, 168, 32));

    // Restoring from maximised must land exactly on the normal size again.
    window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == normal; }, kSettleMs));
}

// The menu bar has exactly two menus, each with exactly one item.
TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder)
{
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), q("开始"));
    EXPECT_EQ(menus[1]->text(), q("帮助"));
    ASSERT_EQ(menus[0]->menu()->actions().size(), 1);
    EXPECT_EQ(menus[0]->menu()->actions()[0]->text(), q("获取所有信息"));
    ASSERT_EQ(menus[1]->menu()->actions().size(), 1);
    EXPECT_EQ(menus[1]->menu()->actions()[0]->text(), q("关于"));
    // Neither menu nor its item carries a keyboard shortcut.
    for (QAction* menu : menus) {
        EXPECT_TRUE(menu->shortcut().isEmpty());
        EXPECT_TRUE(menu->menu()->actions()[0]->shortcut().isEmpty());
    }
}

// Every button runs exactly its described command, each menu item runs its command, and clicks on
// a label or an edit run nothing.
TEST_F(MainWindowTest, ClicksAndMenuChoicesRunTheirCommands)
{
    for (const testing::DescribedControl& described : testing::describedControls()) {
        if (described.kind != ControlKind::Button)
            continue;
        const char* name = described.name;
        const Command command = described.command;
        // `ran` is cleared before each click, so each expectation sees only the command of that
        // one click.
        ran.clear();
        QTest::mouseClick(control(name), Qt::LeftButton);
        EXPECT_EQ(ran, std::vector<Command>{command}) << name;
    }
    for (Command command : {Command::GetAll, Command::About}) {
        ran.clear();
        ASSERT_NE(window->menuAction(command), nullptr);
        window->menuAction(command)->trigger();
        EXPECT_EQ(ran, std::vector<Command>{command});
    }
    ran.clear();
    // A label, a single-line edit and a multi-line edit: clicking any of them must dispatch
    // nothing.
    for (const char* passive : {"标签1", "编辑框1", "编辑框11"})
        QTest::mouseClick(control(passive), Qt::LeftButton);
    EXPECT_TRUE(ran.empty());
}

TEST_F(MainWindowTest, FocusStartsOnTheFirstButtonAndTabWrapsBothWays)
{
    EXPECT_EQ(focusedName(), q("按钮1"));
    const auto& order = testing::describedFocusOrder();
    // Forward twice round, so the wrap from 按钮3 to 按钮1 is crossed.
    for (std::size_t step = 1; step <= order.size() * 2; ++step) {
        // The index step % size wraps to 0 after every full round. With an order of n controls,
        // step n expects order[0], which is 按钮1 again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(focusedName(), q(order[step % order.size()])) << "step " << step;
    }
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // The forward loop ends on order[0]. Back step 1 then expects order[n-1], the last
        // control, and step n comes back to order[0].
        ASSERT_EQ(focusedName(), q(order[(order.size() - step) % order.size()])) << "back " << step;
    }
}

TEST_F(MainWindowTest, FocusComesBackToItsControlWhenTheWindowIsActivatedAgain)
{
    control("编辑框4")->setFocus();
    // A plain top-level widget, used only to take activation away from the main window.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(focusedName(), q("编辑框4"));
}

/// The read-out boxes by name.
const std::vector<std::pair<const char*, Box>> kBoxes = testing::describedBoxes();

// Widgets that are neither kind of edit are left untouched.
void selectAllIn(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(box))
        multi->selectAll();
}

// Anything other than a line edit or a plain-text edit counts as having no selection.
bool hasSelection(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->hasSelectedText();
    auto* multi = qobject_cast<QPlainTextEdit*>(box);
    return multi != nullptr && multi->textCursor().hasSelection();
}

/// The box as it is painted now, and as it would be painted without its selection
/// (which stays as it was).
std::pair<QImage, QImage> paintedWithAndWithoutSelection(QWidget* box)
{
    const QImage with = box->grab().toImage();
    QImage without;
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        // The start and length are saved so that setSelection can put the selection back after the
        // second grab.
        const int start = line->selectionStart();
        const int length = static_cast<int>(line->selectedText().size());
        line->deselect();
        without = box->grab().toImage();
        line->setSelection(start, length);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) {
        // A copy of the whole cursor keeps both its anchor and its position, so setting it again
        // restores the selection exactly.
        const QTextCursor selected = multi->textCursor();
        QTextCursor plain = selected;
        plain.clearSelection();
        multi->setTextCursor(plain);
        without = box->grab().toImage();
        multi->setTextCursor(selected);
    }
    // For a widget of neither kind, `without` stays a null image and never equals `with`.
    return {with, without};
}

/// Pixels of `image` in `colour`.
int pixelsOf(const QImage& image, const QColor& colour)
{
    // Counts exact colour matches with no tolerance, so only pixels painted in exactly that colour
    // are counted.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    return count;
}

// For every read-out box: its selection is painted while the box has focus in the active window,
// hidden while another window is active, painted again on return, and hidden when focus moves to
// another control.
TEST_F(MainWindowTest, EveryBoxShowsItsSelectionOnlyWhileItHasTheFocus)
{
    QWidget other;
    for (const auto& [name, box] : kBoxes) {
        SCOPED_TRACE(name);
        QWidget* edit = control(name);
        // Each box is given text first, so that selectAll has something to highlight.
        window->setBoxText(box, cp936("selected 文字"));
        // Makes the main window active again at the start of every round.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        edit->setFocus();
        selectAllIn(edit);
        // The Active group's highlight colour; any pixel of exactly this colour in the grab shows
        // that the selection is painted.
        const QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
        EXPECT_GT(pixelsOf(edit->grab().toImage(), highlight), 0) << "no selection shown with the focus";

        // Another window is activated: the box keeps its selection but hides it.
        other.show();
        QApplication::setActiveWindow(&other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_TRUE(hasSelection(edit));
        const auto [inactive, inactivePlain] = paintedWithAndWithoutSelection(edit);
        // Equal grabs with and without the selection mean the highlight is not painted while the
        // window is inactive, even though the selection is kept.
        EXPECT_EQ(inactive, inactivePlain) << "selection shown while the window is not active";

        // Back again, the selection shows once more.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Reactivating the window gives the focus back to the same box.
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_GT(pixelsOf(edit->grab().toImage(), highlight), 0) << "selection not shown again";

        // The focus moves to another control of the window: nothing selected shows.
        control("按钮1")->setFocus();
        const auto [unfocused, unfocusedPlain] = paintedWithAndWithoutSelection(edit);
        EXPECT_EQ(unfocused, unfocusedPlain) << "selection shown without the focus";
        // Hiding the other window lets the next round show it and activate it afresh.
        other.hide();
    }
}

// Tab moves the focus from 编辑框9 on to 编辑框11 and inserts no tab character.
TEST_F(MainWindowTest, TabInAMultiLineBoxMovesOnInsteadOfTyping)
{
    control("编辑框9")->setFocus();
    QTest::keyClick(control("编辑框9"), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), q("编辑框11"));
    EXPECT_TRUE(window->boxText(Box::编辑框9).isEmpty());
}

TEST_F(MainWindowTest, EnterBreaksLinesInTheMultiLineBoxesOnlyAndRunsNothing)
{
    // Both multi-line boxes are checked the same way.
    for (const auto& [name, box] :
         {std::pair{"编辑框11", Box::编辑框11}, std::pair{"编辑框9", Box::编辑框9}}) {
        QWidget* edit = control(name);
        edit->setFocus();
        QTest::keyClicks(edit, "ab");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "cd");
        // Return inserts a line break between the typed parts, giving "ab\ncd".
        EXPECT_EQ(window->boxText(box), q("ab\ncd")) << name;
    }
    QWidget* single = control("编辑框1");
    single->setFocus();
    QTest::keyClicks(single, "ab");
    QTest::keyClick(single, Qt::Key_Return);
    // In the single-line box, Return adds no text and keeps the focus where it is.
    EXPECT_EQ(window->boxText(Box::编辑框1), q("ab"));
    EXPECT_EQ(focusedName(), q("编辑框1"));

    control("按钮1")->setFocus();
    // Neither Return nor Enter on a focused button dispatches its command; Space does, as the next
    // test shows.
    QTest::keyClick(control("按钮1"), Qt::Key_Return);
    QTest::keyClick(control("按钮1"), Qt::Key_Enter);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(focusedName(), q("按钮1"));
}

TEST_F(MainWindowTest, SpaceOnAFocusedButtonRunsItsCommand)
{
    control("按钮3")->setFocus();
    QTest::keyClick(control("按钮3"), Qt::Key_Space);
    EXPECT_EQ(ran, std::vector<Command>{Command::GetAll});
}

// Esc hides the window, so every round shows it again and focuses the control before pressing Esc.
TEST_F(MainWindowTest, EscClosesTheWindowFromAnyControl)
{
    for (const char* name : {"编辑框1", "编辑框11", "按钮3"}) {
        window->show();
        QApplication::setActiveWindow(window.get());
        control(name)->setFocus();
        QTest::keyClick(control(name), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible()) << name;
    }
    // Closing by Esc dispatches no command.
    EXPECT_TRUE(ran.empty());
}

TEST_F(MainWindowTest, SetBoxTextReplacesTheWholeTextOfOneBox)
{
    // keyClicks sends its events straight to the given widget, so typing into 编辑框2 and 编辑框4 does
    // not depend on which one has the focus.
    QTest::keyClicks(control("编辑框2"), "typed by the user");
    QTest::keyClicks(control("编辑框4"), "left alone");
    EXPECT_EQ(window->boxText(Box::编辑框2), q("typed by the user"));

    window->setBoxText(Box::编辑框2, cp936("您的内网IP地址是:192.168.1.100"));
    EXPECT_EQ(window->boxText(Box::编辑框2), q("您的内网IP地址是:192.168.1.100"));
    EXPECT_EQ(window->boxText(Box::编辑框4), q("left alone"));

    window->setBoxText(Box::编辑框11, cp936("网卡名称:Intel"));
    // An empty Text clears the box, replacing what the previous call set.
    window->setBoxText(Box::编辑框11, Text());
    EXPECT_TRUE(window->boxText(Box::编辑框11).isEmpty());
}

// The text is all ASCII, so its length in bytes equals its length in characters. A box that cut
// the text short would give a smaller size.
TEST_F(MainWindowTest, BoxesHoldLongTextsWhole)
{
    const std::string longText(100000, 'x');
    window->setBoxText(Box::编辑框5, Text(longText));
    window->setBoxText(Box::编辑框9, Text(longText));
    EXPECT_EQ(window->boxText(Box::编辑框5).size(), qsizetype(longText.size()));
    EXPECT_EQ(window->boxText(Box::编辑框9).size(), qsizetype(longText.size()));
}

// The first two bytes make one whole character, and the lone third byte is shown as U+FFFD, whose
// UTF-8 form is the last three bytes expected.
TEST_F(MainWindowTest, BytesThatAreNoCharacterShowAsReplacementCharacters)
{
    // Half a Chinese character, as a cut at a fixed byte count can leave.
    window->setBoxText(Box::编辑框6, Text(std::string_view("\xc4\xfa\xb5", 3)));
    EXPECT_EQ(window->boxText(Box::编辑框6), q("您\xef\xbf\xbd"));
}

// The command reads the override cursor while it runs. The cursor must be WaitCursor during the
// command and removed afterwards.
TEST_F(MainWindowTest, ACommandRunsUnderTheBusyCursor)
{
    CommandTable table;
    Qt::CursorShape during = Qt::ArrowCursor;
    // When no override cursor is set, the lambda records ArrowCursor, which fails the WaitCursor
    // expectation.
    table[Command::GetAll] = [&during](ResultBoxes&) {
        const QCursor* cursor = QApplication::overrideCursor();
        during = cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
    };
    MainWindow busy(std::move(table), Text(), Text(), BackgroundPicture());
    busy.dispatch(Command::GetAll);
    EXPECT_EQ(during, Qt::WaitCursor);
    // After dispatch returns, no override cursor is left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace morvale

namespace morvale {
namespace {

// Every lookup and query gives a fixed answer, so two runs of GetAll must fill the boxes
// identically. isOnline always reports offline.
LookupsAndQueries fixedMachine()
{
    return LookupsAndQueries{
        .lookupExternalAddressPrimary = [] { return cp936("203.0.113.7"); },
        .lookupLocationPrimary = [] { return cp936("广东省深圳市"); },
        .queryAdapters =
            [] {
                return AdapterList{
                    AdapterRecord{.description = cp936("eth0"), .macAddress = cp936("02-00-00-00-00-01")}};
            },
        .getHostName = [] { return cp936("desk-7"); },
        .getLocalAddresses = [] { return TextList{cp936("192.168.1.100")}; },
        .isOnline = [] { return false; },
    };
}

// The eight read-out boxes in one fixed order, so two windows can be compared box by box.
std::vector<QString> allBoxes(const MainWindow& window)
{
    std::vector<QString> texts;
    for (Box box : {Box::编辑框1, Box::编辑框2, Box::编辑框3, Box::编辑框4, Box::编辑框5, Box::编辑框6,
                    Box::编辑框9, Box::编辑框11})
        texts.push_back(window.boxText(box));
    return texts;
}

// Two windows built from one table: one runs GetAll through the button 按钮3, the other through the
// menu action. Every box must end up the same in both.
TEST(MainWindowCommands, TheGetAllButtonAndMenuItemLeaveTheSameBoxes)
{
    testing::offscreenApplication();
    const CommandTable table = {
        {Command::GetAll, [](ResultBoxes& boxes) { commandGetAll(boxes, fixedMachine()); }},
    };
    MainWindow byButton(table, Text(), Text(), BackgroundPicture());
    MainWindow byMenu(table, Text(), Text(), BackgroundPicture());
    byButton.show();
    byMenu.show();
    QTest::mouseClick(byButton.control("按钮3"), Qt::LeftButton);
    byMenu.menuAction(Command::GetAll)->trigger();

    // One box is pinned to a concrete text, so the equality below cannot pass with both windows
    // left empty.
    EXPECT_EQ(byButton.boxText(Box::编辑框6), q("您的IP属地：广东省深圳市"));
    EXPECT_EQ(allBoxes(byButton), allBoxes(byMenu));
}

} // namespace
} // namespace morvale
