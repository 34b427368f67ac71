// Child processes by fork. The child runs its body and leaves with _exit, so that
// nothing of the test program (its exit handlers, its open streams) runs twice.

#include "support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace morvale::testing {
namespace {

/// How long wait() sleeps between looks at a child that has closed its channels.
constexpr std::chrono::milliseconds kReapInterval{10};

/// The write ends of the channels, in the child.
std::vector<int>& childChannels()
{
    static std::vector<int> fds;
    return fds;
}

std::chrono::milliseconds remaining(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

void closeAll(std::vector<int>& fds)
{
    for (int& fd : fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

ChildEnd endFromStatus(int status)
{
    ChildEnd end;
    if (WIFEXITED(status)) {
        end.exited = true;
        end.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}

} // namespace

ChildProcess::ChildProcess(const Body& body, int channels)
{
    std::vector<int> writeEnds;
    for (int i = 0; i < channels; ++i) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            m_startError = std::string("pipe: ") + std::strerror(errno);
            closeAll(m_readEnds);
            closeAll(writeEnds);
            return;
        }
        m_readEnds.push_back(fds[0]);
        writeEnds.push_back(fds[1]);
    }
    m_received.resize(static_cast<std::size_t>(channels));
    const pid_t pid = ::fork();
    if (pid == 0) {
        closeAll(m_readEnds);
        childChannels() = writeEnds;
        int status = kBodyThrew;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    closeAll(writeEnds);
    if (pid < 0) {
        m_startError = std::string("fork: ") + std::strerror(errno);
        closeAll(m_readEnds);
        return;
    }
    m_process = pid;
    m_started = true;
}

ChildProcess::~ChildProcess()
{
    if (m_started && !m_reaped) {
        ::kill(static_cast<pid_t>(m_process), SIGKILL);
        while (::waitpid(static_cast<pid_t>(m_process), nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    closeAll(m_readEnds);
}

bool ChildProcess::readSome(std::chrono::milliseconds limit)
{
    std::vector<pollfd> fds;
    std::vector<std::size_t> channels;
    for (std::size_t i = 0; i < m_readEnds.size(); ++i) {
        if (m_readEnds[i] >= 0) {
            fds.push_back({m_readEnds[i], POLLIN, 0});
            channels.push_back(i);
        }
    }
    if (fds.empty())
        return false;
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(limit.count()));
    if (ready <= 0)
        return true; // nothing yet, or a signal came between
    char buffer[4096];
    for (std::size_t k = 0; k < fds.size(); ++k) {
        if (fds[k].revents == 0)
            continue;
        const std::size_t channel = channels[k];
        const ssize_t got = ::read(fds[k].fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0) {
            m_received[channel].append(buffer, static_cast<std::size_t>(got));
        } else {
            ::close(m_readEnds[channel]);
            m_readEnds[channel] = -1;
        }
    }
    return true;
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

bool ChildProcess::ended()
{
    if (!m_started || m_reaped)
        return true;
    int status = 0;
    pid_t done;
    while ((done = ::waitpid(static_cast<pid_t>(m_process), &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == 0)
        return false;
    m_end = done > 0 ? endFromStatus(status) : ChildEnd{};
    m_reaped = true;
    return true;
}

void ChildProcess::terminate()
{
    if (m_started && !m_reaped)
        ::kill(static_cast<pid_t>(m_process), SIGTERM);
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
            const auto pid = static_cast<pid_t>(m_process);
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            m_end = ChildEnd{};
            m_end.hung = true;
            m_reaped = true;
            break;
        }
        std::this_thread::sleep_for(std::min(kReapInterval, remaining(deadline)));
    }
    m_waited = true;
    closeAll(m_readEnds);
    return m_end;
}

void sendToParent(int channel, std::string_view bytes)
{
    const int fd = channelDescriptor(channel);
    while (!bytes.empty()) {
        const ssize_t sent = ::write(fd, bytes.data(), bytes.size());
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

int channelDescriptor(int channel)
{
    const std::vector<int>& fds = childChannels();
    return channel >= 0 && static_cast<std::size_t>(channel) < fds.size()
               ? fds[static_cast<std::size_t>(channel)]
               : -1;
}

} // namespace morvale::testing
