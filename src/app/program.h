#pragma once
// The program's life from the window's creation to the orderly shutdown.

#include "app/command.h"
#include "text/text.h"

#include <functional>

namespace morvale {

class MainWindow;

/// What runProgram needs besides the command line.
struct ProgramSetup {
    CommandTable commands;
    Text primaryLocationHost;
    Text backupLocationHost;
    /// Called once the window is shown, before the event loop runs (tests drive
    /// the window from here); may be empty.
    std::function<void(MainWindow&)> afterShow;
};

/// Start-up from the window on: the display check, the application, the window,
/// the event loop, then the exit notification and the release of the services.
/// Returns the process's exit status after an orderly close (0); a window that
/// cannot be created ends the process through the run-time fault instead.
int runProgram(int argc, char** argv, ProgramSetup setup);

/// The whole process as main runs it: the process-wide services (the network
/// layer's release, the host queries' socket layer), the start routine and the
/// exit notification's registration, all before the window exists; then
/// runProgram. Returns what runProgram returns.
int runProcess(int argc, char** argv, ProgramSetup setup);

} // namespace morvale
