// Child processes by fork. The child runs its body and leaves with _exit, so that
// nothing of the test program (its exit handlers, its open streams) runs twice.

#include "support/child_process.h"
#include "support/child_process_steps.h"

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
    if (m_started && !m_reaped)
        killAndReap();
    closeReadEnds();
}

void ChildProcess::killAndReap()
{
    const auto pid = static_cast<pid_t>(m_process);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void ChildProcess::awaitEnd(std::chrono::milliseconds limit)
{
    std::this_thread::sleep_for(std::min(kReapInterval, limit));
}

void ChildProcess::closeReadEnds()
{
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

} // namespace morvale::testing
