#include "app/program.h"
#include "app/qt/program_icon.h"

#include "app/message_boxes.h"
#include "app/qt/background_picture.h"
#include "app/qt/icon_images.h"
#include "app/qt/main_window.h"
#include "app/qt/session_bus.h"
#include "app/qt/window_creation_guard.h"
#include "app/qt/window_system.h"
#include "app/start_up.h"
#include "text/runtime_fault.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWindow>

#include <memory>
#include <new>

namespace morvale {
namespace {

/// Platforms whose windows show only what Vulkan draws into them; a widget window
/// there is created without complaint and never shown.
bool showsVulkanSurfacesOnly(const QString& platform)
{
    return platform == QLatin1String("vkkhrdisplay");
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (const IconImage& image : iconImages()) {
        // The pixels stay in the program; the pixmap takes a copy of them.
        const QImage pixels(reinterpret_cast<const uchar*>(image.pixels), image.size, image.size,
                            QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}

int runProgram(int argc, char** argv, ProgramSetup setup)
{
    // Qt aborts the process where it finds no display it can use; ours is the
    // defined fault, and the guard turns the one into the other until the window
    // exists.
    WindowCreationGuard guard;
    stayOnExistingSessionBus();
    // The program takes no arguments, so Qt sees none either.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication application(qtArgc, qtArgv);
    // A platform may come up with no screen at all, where no window can be shown,
    // or with one that shows Vulkan surfaces only: there the window would exist
    // but never appear, and the program would run on unseen.
    if (QGuiApplication::primaryScreen() == nullptr ||
        showsVulkanSurfacesOnly(QGuiApplication::platformName()))
        windowCannotBeCreated();
    setFaultPresenter(presentFaultBox);
    QApplication::setWindowIcon(programIcon());
    // Lets Wayland compositors match the window to its launcher (X11 uses WM_CLASS).
    QGuiApplication::setDesktopFileName(QStringLiteral(MORVALE_APP_ID));

    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>(std::move(setup.commands), setup.primaryLocationHost,
                                              setup.backupLocationHost, builtInBackground());
        window->winId(); // the native window, now, so that a failure shows here
    } catch (const std::bad_alloc&) {
        windowCannotBeCreated();
    }
    if (window->windowHandle() == nullptr || window->windowHandle()->handle() == nullptr)
        windowCannotBeCreated();
    guard.release();
    window->centreOnScreen();
    keepFrameFixed(*window);
    window->show();
    if (setup.afterShow)
        setup.afterShow(*window);

    QApplication::exec();

    const int status = orderlyShutdown();
    window.reset();
    return status;
}

} // namespace morvale
