#include "app/start_up.h"

#include "text/cp936.h"
#include "text/runtime_fault.h"
#include "text/services.h"

namespace morvale {
namespace {

void (*g_exitNotification)() = nullptr;

} // namespace

void startRoutine()
{
}

void exitNotification()
{
}

void registerExitNotification(void (*notification)())
{
    g_exitNotification = notification;
}

void runExitNotification()
{
    void (*notification)() = g_exitNotification;
    g_exitNotification = nullptr;
    if (notification != nullptr)
        notification();
}

void windowCannotBeCreated()
{
    raiseRuntimeFault(MORVALE_TEXT("载入启动窗口失败"), FaultCode::None);
}

int orderlyShutdown()
{
    runExitNotification();
    setFaultPresenter(nullptr);
    releaseServices();
    return kOrderlyExitStatus;
}

} // namespace morvale
