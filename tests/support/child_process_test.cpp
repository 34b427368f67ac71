// The child-process helper that the fault, namespace and program tests trust: what
// a child sends arrives whole, and every way of ending is told apart.

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

namespace morvale::testing {
namespace {

using namespace std::chrono_literals;

/// Long enough for a child to start on a busy machine, short enough that the hang
/// test stays quick.
constexpr std::chrono::milliseconds kShortLimit = 1500ms;

TEST(ChildProcess, ExitStatusAndChannelsArriveWhole)
{
    // More than a pipe holds, so the parent must read while it waits.
    const std::string big(1 << 20, 'x');
    ChildProcess child(
        [&big] {
            sendToParent(0, "first");
            sendToParent(1, big);
            sendToParent(0, " second");
            return 7;
        },
        2);
    ASSERT_TRUE(child.started()) << child.startError();
    const ChildEnd end = child.wait();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exitStatus, 7);
    EXPECT_EQ(end.signal, 0);
    EXPECT_FALSE(end.hung);
    EXPECT_EQ(child.received(0), "first second");
    EXPECT_EQ(child.received(1).size(), big.size());
    // Waiting again gives the same answer.
    EXPECT_EQ(child.wait().exitStatus, 7);
}

TEST(ChildProcess, AnExitCodeOfMinusOneShowsAs255)
{
    ChildProcess child([] { return -1; });
    EXPECT_EQ(child.wait().exitStatus, 255);
}

TEST(ChildProcess, AnEscapingExceptionEndsTheChildNotTheTest)
{
    ChildProcess child([]() -> int { throw std::runtime_error("in the child"); });
    const ChildEnd end = child.wait();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exitStatus, kBodyThrew);
}

TEST(ChildProcess, AHangIsKilledAtTheLimit)
{
    ChildProcess child([] {
        std::this_thread::sleep_for(1h);
        return 0;
    });
    const ChildEnd end = child.wait(kShortLimit);
    EXPECT_TRUE(end.hung);
    EXPECT_FALSE(end.exited);
}

TEST(ChildProcess, ReadsALineWhileTheChildRunsThenStopsIt)
{
    ChildProcess child(
        [] {
            sendToParent(0, "ready\nmore");
            std::this_thread::sleep_for(1h);
            return 0;
        },
        1);
    EXPECT_TRUE(child.readUntil(0, "\n", kChildTimeLimit));
    EXPECT_EQ(child.received(0).substr(0, 6), "ready\n");
    // Text that never comes is given up on at the limit.
    EXPECT_FALSE(child.readUntil(0, "never", 100ms));
    child.terminate();
    const ChildEnd end = child.wait();
    EXPECT_EQ(end.signal, SIGTERM);
    EXPECT_FALSE(end.hung);
}

TEST(ChildProcess, EndedTellsWithoutWaiting)
{
    ChildProcess running([] {
        std::this_thread::sleep_for(1h);
        return 0;
    });
    EXPECT_FALSE(running.ended());
    running.terminate();
    while (!running.ended())
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(running.wait().signal, SIGTERM);

    ChildProcess quick(
        [] {
            sendToParent(0, "done");
            return 3;
        },
        1);
    while (!quick.ended())
        std::this_thread::sleep_for(10ms);
    // What it sent before it ended can still be read.
    EXPECT_EQ(quick.wait().exitStatus, 3);
    EXPECT_EQ(quick.received(0), "done");
}

TEST(ChildProcess, ChannelDescriptorIsWhereTheChildWritesByItself)
{
    ChildProcess child(
        [] {
            const int fd = channelDescriptor(0);
            const bool written = fd >= 0 && ::write(fd, "raw", 3) == 3;
            return written && channelDescriptor(1) == -1 ? 0 : 1;
        },
        1);
    EXPECT_EQ(child.wait().exitStatus, 0);
    EXPECT_EQ(child.received(0), "raw");
}

} // namespace
} // namespace morvale::testing
