// What only a platform with signals can show of a child process: a child that a
// signal ends is told from one that exits.

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <csignal>

namespace morvale::testing {
namespace {

TEST(ChildProcess, ASignalIsToldFromAnExit)
{
    ChildProcess child([] {
        std::raise(SIGABRT);
        return 0;
    });
    const ChildEnd end = child.wait();
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, SIGABRT);
    EXPECT_FALSE(end.hung);
}

} // namespace
} // namespace morvale::testing
