#pragma once
// What every run-time fault must look like from outside the process that raised it.

#include "fault_child.h"
#include "text/services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace morvale::testing {

/// Status the parent sees for a process that ended with exit code -1.
constexpr int kFaultStatus = 255;

inline constexpr std::string_view kServiceReleased = "service released";
inline constexpr std::string_view kExitNotificationRan = "exit notification ran";

inline void recordServiceRelease()
{
    recordEvent(kServiceReleased);
}
inline void recordExitNotification()
{
    recordEvent(kExitNotificationRan);
}

/// Inside a child: registers a service release and an exit notification, both of
/// which report to the parent, the way start-up registers its own.
inline void registerShutdownWatchers()
{
    registerServiceRelease(&recordServiceRelease);
    std::atexit(&recordExitNotification);
}

/// The events of a fault raised after registerShutdownWatchers: the box is shown
/// with dispatch already stopped, then the services are released, and nothing else
/// runs (no exit notification, no line after the raise).
inline std::string faultEvents()
{
    return std::string(kPresentedWhileStopped) + "\n" + std::string(kServiceReleased) + "\n";
}

/// Checks that `outcome` is a process that ended in a fault showing `expectedBox`.
inline void expectFault(const ChildOutcome& outcome, const std::string& expectedBox)
{
    EXPECT_FALSE(outcome.hung);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitStatus, kFaultStatus);
    EXPECT_EQ(outcome.box, expectedBox);
    EXPECT_EQ(outcome.events, faultEvents());
}

} // namespace morvale::testing
