#include "app/start_up.h"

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

} // namespace morvale
