// The program's life in a child process: the orderly close, the start without a
// display, and a run-time fault raised by a command.

#include "app/program.h"
#include "app/program_run.h"
#include "app/qt/main_window.h"
#include "app/start_up.h"
#include "net/internet_client.h"
#include "net/network_services.h"
#include "support/loaded_libraries.h"
#include "support/table_rows.h"
#include "text/cp936.h"
#include "text/one_based_list.h"
#include "text/runtime_fault.h"
#include "text/services.h"
#include "x11_test_display.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace morvale {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

/// The exit status a parent sees for a process that ended with -1.
constexpr int kFaultStatus = 255;

using testing::runWith;
using testing::say;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
};

/// Registered before the network services, so that it runs after their release
/// (releases run last registered first): says whether the fetch client was closed.
void reportFetchClient()
{
    say(InternetClient::process().isOpen() ? "fetch client still open" : "fetch client released");
}

/// The program as main starts it, with the fetch client open as after a first
/// download, and the report above registered before everything else.
int runWithOpenFetchClient(std::function<void(MainWindow&)> afterShow)
{
    registerServiceRelease(reportFetchClient);
    initNetworkServices();
    if (InternetClient::process().handle() == nullptr)
        say("no fetch client could be opened");
    return runWith({}, std::move(afterShow));
}

TEST_F(ProgramTest, EscInAnEditBoxEndsTheProgramWithStatusZero)
{
    auto escape = [](MainWindow& window) {
        QTimer::singleShot(0, &window, [&window] {
            QWidget* edit = window.control("编辑框1");
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Escape);
        });
    };
    // The exit notification runs first, then the process-wide services are released.
    EXPECT_EXIT(std::exit(runWithOpenFetchClient(escape)), ::testing::ExitedWithCode(0),
                AllOf(HasSubstr("exit notification ran\nfetch client released\n"),
                      Not(HasSubstr("no fetch client could be opened"))));
}

// The network and host libraries are loaded by the first fetch and the first host
// query; start-up, the window and its first paint go without them (libcurl and
// its own libraries alone cost a fifth of start-up).
TEST_F(ProgramTest, TheWindowIsShownWithoutTheNetworkAndHostLibraries)
{
    auto lookAndClose = [](MainWindow& window) {
        QTimer::singleShot(0, &window, [&window] {
            window.repaint();
            for (const char* library :
                 {"libcurl.so.4", "libnl-3.so.200", "libnl-route-3.so.200", "libudev.so.1"}) {
                if (testing::libraryLoaded(library))
                    std::fprintf(stderr, "%s loaded\n", library);
            }
            say("looked");
            window.close();
        });
    };
    const auto startAsTheProgramDoes = [&lookAndClose] {
        initNetworkServices();
        std::exit(runWith(realCommandTable(), lookAndClose));
    };
    EXPECT_EXIT(startAsTheProgramDoes(), ::testing::ExitedWithCode(0),
                AllOf(HasSubstr("looked"), Not(HasSubstr(" loaded"))));
}

/// The widths of a window manager's frame: a thin border and a title bar.
constexpr QMargins kFrame(1, 24, 1, 1);

/// How long after showing the frame is reported: later than any fixed second look.
constexpr int kLateFrameMs = 1500;

/// How long the window may take to fit itself once the frame is reported.
constexpr int kFitWaitMs = 5000;

TEST_F(ProgramTest, AFrameReportedLateStillGivesTheOuterSizeAndTheCentredPlace)
{
    // No window manager here: the test says the frame, later than usual, as a busy
    // one does. The child is forked from here, so that it finds the X server
    // running and does not start one of its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    testing::X11TestDisplay display;
    ASSERT_TRUE(display.started()) << "Xvfb did not start";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    auto reportFrameLate = [](MainWindow& window) {
        QTimer::singleShot(kLateFrameMs, &window, [&window] { testing::reportFrameExtents(window, kFrame); });
        QElapsedTimer clock;
        clock.start();
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, [&window, poll, clock] {
            const QSize inner(kOuterWidth - kFrame.left() - kFrame.right(),
                              kOuterHeight - kFrame.top() - kFrame.bottom());
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            const QPoint innerTopLeft((screen.width() - kOuterWidth) / 2 + kFrame.left(),
                                      (screen.height() - kOuterHeight) / 2 + kFrame.top());
            const bool fitted = window.geometry() == QRect(innerTopLeft, inner);
            if (!fitted && !clock.hasExpired(kLateFrameMs + kFitWaitMs))
                return;
            poll->stop();
            say(fitted ? "fitted inside the frame" : "not fitted");
            window.close();
        });
        poll->start(50);
    };
    EXPECT_EXIT(std::exit(runWith({}, reportFrameLate)), ::testing::ExitedWithCode(0),
                HasSubstr("fitted inside the frame"));
}

/// Where a Wayland display name points when no compositor listens: a socket path
/// that does not exist.
constexpr const char* kNoCompositor = "/nonexistent/morvale-test/wayland-0";

/// Environments in which no window can be opened, whichever platform they name.
struct NoDisplayCase {
    const char* name;
    const char* platform;          // nullptr: unset
    const char* display;           // nullptr: unset
    const char* wayland = nullptr; // WAYLAND_DISPLAY; nullptr: unset

    friend void PrintTo(const NoDisplayCase& row, std::ostream* out) { *out << row.name; }
};

class ProgramWithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(ProgramWithoutDisplay, EndsThroughTheStartUpFault)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoDisplayCase& row = GetParam();
    auto setOrUnset = [](const char* variable, const char* value) {
        value != nullptr ? setenv(variable, value, 1) : unsetenv(variable);
    };
    setOrUnset("QT_QPA_PLATFORM", row.platform);
    setOrUnset("DISPLAY", row.display);
    setOrUnset("WAYLAND_DISPLAY", row.wayland);
    EXPECT_EXIT(std::exit(runWith({}, {})), ::testing::ExitedWithCode(kFaultStatus),
                AllOf(HasSubstr("错误信息：载入启动窗口失败"), Not(HasSubstr("exit notification ran"))));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramWithoutDisplay,
    ::testing::Values(NoDisplayCase{"NothingSet", nullptr, nullptr},
                      NoDisplayCase{"EmptyDisplay", nullptr, ""},
                      NoDisplayCase{"DisplayNobodyServes", nullptr, ":4711"},
                      NoDisplayCase{"X11NamedButNoDisplay", "xcb", nullptr},
                      NoDisplayCase{"WaylandNamedButNoDisplayNamed", "wayland", nullptr},
                      NoDisplayCase{"WaylandWithoutCompositor", "wayland", nullptr, kNoCompositor},
                      NoDisplayCase{"UnknownPlatform", "bogus", ":4711"},
                      NoDisplayCase{"NoPlatformOfAListWorks", "wayland;xcb", ":4711", kNoCompositor},
                      NoDisplayCase{"CompositorNamedForTheDefaultPlatform", nullptr, nullptr, kNoCompositor},
                      // The platform loads but finds no screen.
                      NoDisplayCase{"FramebufferThatDoesNotExist", "linuxfb:fb=/nonexistent/fb0", nullptr},
                      // The platform loads (or fails to), but could never show a widget window.
                      NoDisplayCase{"VulkanDisplayOnly", "vkkhrdisplay", nullptr}),
    testing::RowName());

// The presenter of the next test, as a plain function: it tries the window while
// the fault is being reported.
MainWindow* g_window = nullptr;

void clickWhileReporting(const Text& boxText)
{
    say(commandDispatchStopped() ? "dispatch stopped" : "dispatch still running");
    QTest::mouseClick(g_window->control("按钮4"), Qt::LeftButton);
    g_window->menuAction(Command::GetAll)->trigger();
    std::fputs(cp936ToUtf8(boxText).c_str(), stderr);
    say("reported");
}

TEST_F(ProgramTest, AFaultInACommandStopsDispatchAndEndsWithStatus255)
{
    CommandTable table = {
        {Command::LocalAndExternal, [](ResultBoxes&) { TextList().at(1); }},
        {Command::ExternalAddressBackup, [](ResultBoxes&) { say("a command ran after the fault"); }},
        {Command::GetAll, [](ResultBoxes&) { say("a command ran after the fault"); }},
    };
    auto faultOnFirstButton = [](MainWindow& window) {
        g_window = &window;
        setFaultPresenter(clickWhileReporting);
        QTimer::singleShot(0, &window,
                           [&window] { QTest::mouseClick(window.control("按钮1"), Qt::LeftButton); });
    };
    EXPECT_EXIT(runWith(std::move(table), faultOnFirstButton), ::testing::ExitedWithCode(kFaultStatus),
                AllOf(HasSubstr("dispatch stopped"), HasSubstr("错误代码：1"), HasSubstr("reported"),
                      Not(HasSubstr("a command ran after the fault")),
                      Not(HasSubstr("exit notification ran"))));
}

TEST_F(ProgramTest, TheFaultBoxIsAnOwnerlessErrorBoxThatLeavesTheWindowUsable)
{
    CommandTable table = {{Command::LocalAndExternal, [](ResultBoxes&) { TextList{Text("a")}.at(2); }}};
    auto faultAndInspect = [](MainWindow& window) {
        QTimer::singleShot(0, &window,
                           [&window] { QTest::mouseClick(window.control("按钮1"), Qt::LeftButton); });
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, [&window, poll] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box == nullptr || !box->isVisible())
                    continue;
                poll->stop();
                const bool matches = box->windowTitle() == QString::fromUtf8("错误") &&
                                     box->icon() == QMessageBox::Critical && box->buttons().size() == 1 &&
                                     box->parentWidget() == nullptr &&
                                     box->windowModality() == Qt::NonModal &&
                                     QApplication::activeModalWidget() == nullptr && window.isEnabled() &&
                                     box->text().contains(QString::fromUtf8("数组成员引用下标超出定义范围"));
                say(matches ? "error box as expected" : "error box differs");
                box->button(QMessageBox::Ok)->click();
                return;
            }
        });
        poll->start(10);
    };
    EXPECT_EXIT(runWith(std::move(table), faultAndInspect), ::testing::ExitedWithCode(kFaultStatus),
                AllOf(HasSubstr("error box as expected"), Not(HasSubstr("exit notification ran"))));
}

} // namespace
} // namespace morvale
