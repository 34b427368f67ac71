// The parts of a child process that are the same on every platform: reading its
// channels to a deadline and waiting for its end. How a child starts, is read and
// ends is the platform's (child_process_posix.cpp, child_process_win32.cpp).

#include "support/child_process.h"
#include "support/child_process_steps.h"

namespace morvale::testing {

std::chrono::milliseconds remaining(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

std::vector<int>& childChannels()
{
    static std::vector<int> fds;
    return fds;
}

bool ChildProcess::readUntil(int channel, std::string_view text, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto index = static_cast<std::size_t>(channel);
    while (m_received.at(index).find(text) == std::string::npos) {
        if (m_readEnds.at(index) < 0 || remaining(deadline).count() == 0)
            return false;
        readSome(remaining(deadline));
    }
    return true;
}

const std::string& ChildProcess::received(int channel) const
{
    return m_received.at(static_cast<std::size_t>(channel));
}

ChildEnd ChildProcess::wait(std::chrono::milliseconds limit)
{
    if (!m_started || m_waited)
        return m_end;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Reading goes on while the child runs, so that it never blocks on a full pipe.
    while (remaining(deadline).count() > 0 && readSome(remaining(deadline))) {
    }
    while (!ended()) {
        if (remaining(deadline).count() == 0) {
            killAndReap();
            m_end = ChildEnd{};
            m_end.hung = true;
            m_reaped = true;
            break;
        }
        awaitEnd(remaining(deadline));
    }
    m_waited = true;
    closeReadEnds();
    return m_end;
}

int channelDescriptor(int channel)
{
    const std::vector<int>& fds = childChannels();
    return channel >= 0 && static_cast<std::size_t>(channel) < fds.size()
               ? fds[static_cast<std::size_t>(channel)]
               : -1;
}

} // namespace morvale::testing
