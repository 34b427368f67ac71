#include "app/qt/window_creation_guard.h"

#include "app/start_up.h"
#include "text/runtime_fault.h"

namespace morvale {
namespace {

/// The handler that was installed when the guard was taken; it still writes every
/// message. Qt's default handler only writes, so a fatal message passed to it
/// does not abort by itself: Qt aborts after the handler returns, which the
/// fault's end of the process never lets happen.
QtMessageHandler g_previousHandler = nullptr;

void faultOnFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previousHandler != nullptr)
        g_previousHandler(type, context, message);
    if (type == QtFatalMsg) {
        // Qt cannot show a box any more: the fault's text goes to standard error.
        setFaultPresenter(nullptr);
        windowCannotBeCreated();
    }
}

} // namespace

WindowCreationGuard::WindowCreationGuard()
{
    g_previousHandler = qInstallMessageHandler(faultOnFatalMessage);
}

WindowCreationGuard::~WindowCreationGuard()
{
    release();
}

void WindowCreationGuard::release()
{
    if (!m_held)
        return;
    m_held = false;
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
}

} // namespace morvale
