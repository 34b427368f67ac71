#include "x11_test_display.h"

#include <QGuiApplication>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib defines macros (None, Bool, Status) that Qt's headers also use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace morvale::testing {
namespace {

/// How long Xvfb may take to name its display on a loaded machine.
constexpr int kStartTimeoutMs = 20000;

/// Reads the display number that Xvfb writes to `fd` once it accepts clients.
int readDisplayNumber(int fd)
{
    std::string line;
    char byte = 0;
    while (line.size() < 16) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, kStartTimeoutMs) <= 0)
            return -1;
        const ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || byte == '\n')
            break;
        line.push_back(byte);
    }
    return line.empty() ? -1 : std::atoi(line.c_str());
}

} // namespace

X11TestDisplay::X11TestDisplay()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(fds[0]);
        const std::string displayFd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                 "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (m_pid > 0)
        m_display = readDisplayNumber(fds[0]);
    ::close(fds[0]);
    if (started())
        ::setenv("DISPLAY", (":" + std::to_string(m_display)).c_str(), 1);
}

X11TestDisplay::~X11TestDisplay()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

void reportFrameExtents(QWidget& window, QMargins frame)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return;
    Display* display = x11->display();
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    // Left, right, top, bottom; Xlib takes 32-bit items as longs.
    const std::array<long, 4> widths = {frame.left(), frame.right(), frame.top(), frame.bottom()};
    XChangeProperty(display, static_cast<Window>(window.winId()), extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(widths.data()), static_cast<int>(widths.size()));
    XFlush(display);
}

} // namespace morvale::testing
