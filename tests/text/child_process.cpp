#include "child_process.h"

#include "text/runtime_fault.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvale::test {
namespace {

/// A child still running after this long is taken to hang and is killed, so a hang
/// shows as a failed test rather than a stalled suite.
constexpr int kHangGuardMilliseconds = 120'000;

int g_boxFd = -1;
int g_eventFd = -1;

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void pipePresenter(const Text& boxText)
{
    writeAll(g_boxFd, boxText.view());
    recordEvent(commandDispatchStopped() ? kPresentedWhileStopped : kPresentedWhileRunning);
}

/// Reads both pipes until the child has closed them or the guard runs out.
bool drain(int boxFd, int eventFd, std::string& box, std::string& events)
{
    std::array<pollfd, 2> fds{{{boxFd, POLLIN, 0}, {eventFd, POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&box, &events};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        const int ready = ::poll(fds.data(), fds.size(), kHangGuardMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

} // namespace

void recordEvent(std::string_view line)
{
    std::string framed(line);
    framed.push_back('\n');
    writeAll(g_eventFd, framed);
}

int childBoxDescriptor()
{
    return g_boxFd;
}

ChildOutcome runInChild(const std::function<void()>& body)
{
    ChildOutcome outcome;
    int boxPipe[2];
    int eventPipe[2];
    if (::pipe(boxPipe) != 0)
        return outcome;
    if (::pipe(eventPipe) != 0) {
        ::close(boxPipe[0]);
        ::close(boxPipe[1]);
        return outcome;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(boxPipe[0]);
        ::close(eventPipe[0]);
        g_boxFd = boxPipe[1];
        g_eventFd = eventPipe[1];
        setFaultPresenter(&pipePresenter);
        try {
            body();
        } catch (...) {
            ::_exit(kBodyThrew);
        }
        ::_exit(kBodyReturned);
    }
    ::close(boxPipe[1]);
    ::close(eventPipe[1]);
    if (pid < 0) {
        ::close(boxPipe[0]);
        ::close(eventPipe[0]);
        return outcome;
    }
    if (!drain(boxPipe[0], eventPipe[0], outcome.box, outcome.events)) {
        outcome.hung = true;
        ::kill(pid, SIGKILL);
    }
    ::close(boxPipe[0]);
    ::close(eventPipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        outcome.exited = !outcome.hung;
        outcome.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

} // namespace morvale::test
