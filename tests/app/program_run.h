#pragma once
// The whole program run inside a test's child process, on either platform's
// window: what the child says goes to standard error, where the parent reads it.

#include "app/program.h"
#include "app/start_up.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace morvale::testing {

/// Writes one line to standard error at once, so that it is there even when the
/// process ends right after.
inline void say(std::string_view line)
{
    std::fputs((std::string(line) + "\n").c_str(), stderr);
    std::fflush(stderr);
}

inline void noteExitNotification()
{
    say("exit notification ran");
}

/// runProgram with `commands`, no location hosts and `afterShow`; the exit
/// notification says "exit notification ran".
inline int runWith(CommandTable commands, std::function<void(MainWindow&)> afterShow)
{
    static char name[] = "morvale";
    char* argv[] = {name, nullptr};
    registerExitNotification(noteExitNotification);
    return runProgram(1, argv,
                      ProgramSetup{.commands = std::move(commands),
                                   .primaryLocationHost = Text(),
                                   .backupLocationHost = Text(),
                                   .afterShow = std::move(afterShow)});
}

} // namespace morvale::testing
