#pragma once
// The program's start and end: their hooks, start-up's one failure, the order of
// the orderly shutdown, and the real wiring of the commands.

#include "app/command.h"

namespace morvale {

/// Called once during start-up, before the window exists. There is nothing for it
/// to do yet; it marks where start-up work of the program itself belongs.
void startRoutine();

/// Called once during an orderly shutdown, never after a run-time fault.
void exitNotification();

/// Keeps `notification` to be run by runExitNotification; a later call replaces it.
void registerExitNotification(void (*notification)());

/// Runs the registered exit notification once; later calls do nothing.
void runExitNotification();

/// Start-up's one failure, whatever the window system's reason: ends the process
/// through the run-time fault "载入启动窗口失败".
[[noreturn]] void windowCannotBeCreated();

/// The exit status of an orderly close, whatever the event loop returned.
inline constexpr int kOrderlyExitStatus = 0;

/// The orderly shutdown once the event loop has ended, before the window goes:
/// the exit notification, then the release of the services, with no fault box
/// left to show from then on. Returns kOrderlyExitStatus.
int orderlyShutdown();

/// Binds every command to the real lookups, local queries and message boxes.
CommandTable realCommandTable();

} // namespace morvale
