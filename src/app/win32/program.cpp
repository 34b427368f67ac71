#include "app/program.h"

#include "app/message_boxes.h"
#include "app/start_up.h"
#include "app/win32/main_window.h"
#include "text/cp936.h"
#include "text/runtime_fault.h"
#include "text/services.h"

#include <memory>
#include <new>

namespace morvale {
namespace {

/// The exit status of an orderly close, whatever the quit message carried.
constexpr int kOrderlyExitStatus = 0;

[[noreturn]] void windowCannotBeCreated()
{
    raiseRuntimeFault(MORVALE_TEXT("载入启动窗口失败"), FaultCode::None);
}

/// Reads and dispatches messages until the quit message; the window sees its
/// keys first.
void runMessageLoop(MainWindow& window)
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.filterMessage(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

int runProgram(int /*argc*/, char** /*argv*/, ProgramSetup setup)
{
    setFaultPresenter(presentFaultBox);
    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>(std::move(setup.commands), setup.primaryLocationHost,
                                              setup.backupLocationHost, BackgroundPicture::builtIn());
    } catch (const std::bad_alloc&) {
        windowCannotBeCreated();
    }
    if (!window->created())
        windowCannotBeCreated();
    window->show();
    if (setup.afterShow)
        setup.afterShow(*window);

    runMessageLoop(*window);

    runExitNotification();
    setFaultPresenter(nullptr);
    releaseServices();
    window.reset();
    return kOrderlyExitStatus;
}

} // namespace morvale
