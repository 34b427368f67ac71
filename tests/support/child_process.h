#pragma once
// Runs part of a test in a child process of its own, for what must not happen in
// the test program itself: a run-time fault that ends the process, namespaces
// that change the whole process, another program run with pipes on its output.
// The parent reads what the child sends on its channels (pipes from child to
// parent, numbered from 0) and learns how the child ended.
//
//     ChildProcess child([] {
//         sendToParent(0, "hello");
//         return 3;
//     }, 1);
//     const ChildEnd end = child.wait();
//     EXPECT_EQ(end.exitStatus, 3);
//     EXPECT_EQ(child.received(0), "hello");
//
// The interface is the same on every platform, and so is child_process.cpp; how a
// child starts, ends and is read is the platform's (child_process_posix.cpp
// forks). A body gets by with what the test set up before it started the child,
// and nothing it changes comes back but its channels and its exit status, so that
// a platform without fork can run it by starting the test program again for the
// one test.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvale::testing {

/// How a child process ended, as its parent saw it.
struct ChildEnd {
    bool exited = false; ///< it ended by exiting (not by a signal, not killed as hung)
    int exitStatus = -1; ///< the exit status when `exited`; an exit code of -1 shows as 255
    int signal = 0;      ///< the signal that ended it otherwise, where the platform has signals
    bool hung = false;   ///< it outlived the time it was given and was killed
};

/// Longer than any child of the tests takes, so that a hang shows as a failed
/// test rather than a stalled suite.
inline constexpr std::chrono::milliseconds kChildTimeLimit{120'000};

/// Exit status of a child whose body let an exception escape.
inline constexpr int kBodyThrew = 43;

/// One child process, started by the constructor.
class ChildProcess {
public:
    /// What runs in the child; what it returns is the child's exit status.
    using Body = std::function<int()>;

    /// Starts `body` in a child process with `channels` channels to this one.
    /// started() tells whether that worked.
    explicit ChildProcess(const Body& body, int channels = 0);
    /// Kills and reaps a child still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// False when no child could be made; startError() then says why.
    bool started() const { return m_started; }
    const std::string& startError() const { return m_startError; }

    /// Reads `channel` until what has arrived holds `text`, the child closes the
    /// channel or `limit` passes; true when `text` arrived.
    bool readUntil(int channel, std::string_view text, std::chrono::milliseconds limit);
    /// Everything that has arrived on `channel` so far.
    const std::string& received(int channel) const;

    /// Whether the child has ended, without waiting for it; wait() then says how.
    bool ended();
    /// Asks the child to end (SIGTERM where there are signals).
    void terminate();
    /// Reads every channel until the child closes it and waits for the child to
    /// end, for at most `limit` in all. A child still running then is killed and
    /// reported hung. Waiting again gives the same answer.
    ChildEnd wait(std::chrono::milliseconds limit = kChildTimeLimit);

private:
    // What each platform does its own way; child_process.cpp builds the rest on them.

    /// Reads what is ready on the open channels, waiting at most `limit` for
    /// anything; false when no channel is open any more.
    bool readSome(std::chrono::milliseconds limit);
    /// Kills the running child and waits until it is gone.
    void killAndReap();
    /// Waits until the child may have ended, for at most `limit`.
    void awaitEnd(std::chrono::milliseconds limit);
    /// Closes every channel's read end that is still open.
    void closeReadEnds();

    bool m_started = false;
    std::string m_startError;
    std::intptr_t m_process = -1; // the child's process id or handle
    std::vector<int> m_readEnds;  // per channel, -1 once closed
    std::vector<std::string> m_received;
    bool m_reaped = false; // m_end holds how the child ended
    bool m_waited = false; // wait() has read the channels to their end
    ChildEnd m_end;
};

/// Inside a child: sends `bytes` to the parent on `channel`.
void sendToParent(int channel, std::string_view bytes);

/// Inside a child: the file descriptor of `channel`, for code that writes to it by
/// itself (made the standard error, say).
int channelDescriptor(int channel);

} // namespace morvale::testing
