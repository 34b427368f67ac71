// Morvale's entry: start the process-wide services, open the window, run it, and
// end with status 0 once it is closed.

#include "app/background_area.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/start_up.h"
#include "app/window_system.h"
#include "lookup/lookup_hosts.h"
#include "net/network_services.h"
#include "text/cp936.h"
#include "text/runtime_fault.h"
#include "text/services.h"

#include <QApplication>
#include <QIcon>

#include <memory>
#include <new>

namespace {

/// The icon's image sizes, each drawn for its size.
constexpr int kIconSizes[] = {16, 24, 32, 48, 256};

[[noreturn]] void windowCannotBeCreated()
{
    morvale::raiseRuntimeFault(MORVALE_TEXT("载入启动窗口失败"), 0);
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : kIconSizes)
        icon.addFile(QStringLiteral(":/morvale/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace morvale;
    initNetworkServices();
    startRoutine();
    registerExitNotification(exitNotification);

    // Qt would abort the process without a display; ours is the defined fault.
    if (!displayReachable())
        windowCannotBeCreated();
    // The program takes no arguments, so Qt sees none either.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication application(qtArgc, qtArgv);
    setFaultPresenter(presentFaultBox);
    QApplication::setWindowIcon(programIcon());

    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>(realCommandTable(), builtInLocationPrimaryHost(),
                                              builtInLocationBackupHost(), builtInBackground());
        window->winId();  // the native window, now, so that a failure shows here
    } catch (const std::bad_alloc&) {
        windowCannotBeCreated();
    }
    if (window->windowHandle() == nullptr)
        windowCannotBeCreated();
    window->centreOnScreen();
    keepFrameFixed(*window);
    window->show();

    QApplication::exec();

    runExitNotification();
    setFaultPresenter(nullptr);
    releaseServices();
    return 0;
}
