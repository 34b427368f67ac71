#pragma once
// How a window runs a command from its dispatch table. The rules are the same for
// every window; only the busy cursor is the platform's.

#include "app/command.h"
#include "text/runtime_fault.h"

namespace morvale {

/// Runs the code that `commands` binds to `command`, writing through `boxes`.
/// Nothing runs once a run-time fault has stopped dispatch, nor for a command the
/// table leaves out or binds to nothing. Every command but About runs while a
/// `BusyCursor` lives: the window's own guard that shows the busy cursor from its
/// construction to its destruction.
template <typename BusyCursor>
void dispatchCommand(const CommandTable& commands, Command command, ResultBoxes& boxes)
{
    if (commandDispatchStopped())
        return;
    const auto found = commands.find(command);
    if (found == commands.end() || !found->second)
        return;
    if (command == Command::About) {
        found->second(boxes); // a box the user reads, not work to wait for
        return;
    }
    const BusyCursor busy;
    found->second(boxes);
}

} // namespace morvale
