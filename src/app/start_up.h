#pragma once
// The program's start and end hooks and the real wiring of its commands.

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

/// Binds every command to the real lookups, local queries and message boxes.
CommandTable realCommandTable();

} // namespace morvale
