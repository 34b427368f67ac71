#pragma once
// Runs a piece of code in a child process so that tests can watch the run-time
// fault end a process: the box text it shows, the events around it and the exit
// status.

#include "support/child_process.h"

#include <functional>
#include <string>
#include <string_view>

namespace morvale::testing {

/// Exit status of a child whose body returned instead of ending in a fault.
constexpr int kBodyReturned = 42;

/// What the parent saw of one child.
struct ChildOutcome {
    bool exited = false; ///< ended through exit/_exit (not by a signal or the hang guard)
    int exitStatus = -1; ///< the status byte when `exited`
    int signal = 0;      ///< the ending signal otherwise
    bool hung = false;   ///< killed by the hang guard
    std::string box;     ///< raw bytes the fault presenter was given
    std::string events;  ///< event lines, each ending in '\n', in the order recorded
};

/// Starts a child that installs a presenter which sends the box text to the
/// parent and records whether command dispatch was already stopped, runs `body`,
/// and ends; waits for it.
ChildOutcome runInChild(const std::function<void()>& body);

/// Inside a child body: records one event line for the parent.
void recordEvent(std::string_view line);

/// Inside a child body: the descriptor the box bytes go to (to redirect stderr to it).
int childBoxDescriptor();

/// The event line the test presenter records.
inline constexpr std::string_view kPresentedWhileStopped = "presented, dispatch stopped";
inline constexpr std::string_view kPresentedWhileRunning = "presented, dispatch running";

} // namespace morvale::testing
