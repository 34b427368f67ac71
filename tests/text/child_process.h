#pragma once
// Runs a piece of code in a forked child so that tests can watch the run-time fault
// end a process: the box text it shows, the events around it and the exit status.

#include <functional>
#include <string>
#include <string_view>

namespace morvale::test {

/// Exit status of a child whose body returned instead of ending in a fault.
constexpr int kBodyReturned = 42;
/// Exit status of a child whose body let an exception escape.
constexpr int kBodyThrew = 43;

/// What the parent saw of one child.
struct ChildOutcome {
    bool exited = false; ///< ended through exit/_exit (not by a signal or the hang guard)
    int exitStatus = -1; ///< the status byte when `exited`
    int signal = 0;      ///< the ending signal otherwise
    bool hung = false;   ///< killed by the hang guard
    std::string box;     ///< raw bytes the fault presenter was given
    std::string events;  ///< event lines, each ending in '\n', in the order recorded
};

/// Forks; the child installs a presenter that writes the box text to a pipe and
/// records whether command dispatch was already stopped, runs `body`, and ends.
ChildOutcome runInChild(const std::function<void()>& body);

/// Inside a child body: records one event line for the parent.
void recordEvent(std::string_view line);

/// Inside a child body: the descriptor the box bytes go to (to redirect stderr to it).
int childBoxDescriptor();

/// The event line the test presenter records.
inline constexpr std::string_view kPresentedWhileStopped = "presented, dispatch stopped";
inline constexpr std::string_view kPresentedWhileRunning = "presented, dispatch running";

} // namespace morvale::test
