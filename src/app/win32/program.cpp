#include "app/program.h"

#include "app/message_boxes.h"
#include "app/start_up.h"
#include "app/win32/main_window.h"
#include "text/runtime_fault.h"

#include <memory>
#include <new>

namespace morvale {
namespace {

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

    const int status = orderlyShutdown();
    window.reset();
    return status;
}

} // namespace morvale
