#include "app/start_up.h"

#include "app/composite_commands.h"
#include "app/message_boxes.h"
#include "lookup/commands.h"

namespace morvale {
namespace {

void (*g_exitNotification)() = nullptr;

} // namespace

void startRoutine() {}

void exitNotification() {}

void registerExitNotification(void (*notification)()) { g_exitNotification = notification; }

void runExitNotification()
{
    void (*notification)() = g_exitNotification;
    g_exitNotification = nullptr;
    if (notification != nullptr)
        notification();
}

CommandTable realCommandTable()
{
    return {
        {Command::LocalAndExternal, [](ResultBoxes& boxes) { commandLocalAndExternal(boxes, realLocalQueries()); }},
        {Command::LocationPrimary, [](ResultBoxes& boxes) { commandLocationPrimary(boxes); }},
        {Command::ExternalAddressBackup, [](ResultBoxes& boxes) { commandExternalAddressBackup(boxes); }},
        {Command::LocationBackup, [](ResultBoxes& boxes) { commandLocationBackup(boxes); }},
        {Command::GetAll, [](ResultBoxes& boxes) { commandGetAll(boxes, realLocalQueries()); }},
        {Command::About, [](ResultBoxes&) { commandAbout(); }},
    };
}

} // namespace morvale
