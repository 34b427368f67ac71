// The socket calls on POSIX: descriptors, poll, a pipe as the wake pair.

#include "support/socket_calls.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_address.h"

namespace morvale::testing {

void startSocketLayer()
{
}

Socket bindLoopback(std::uint16_t port, int backlog, std::uint16_t& boundPort, const std::string& what,
                    Loopback loopback)
{
    const bool v6 = loopback == Loopback::IPv6;
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error(what + ": " + lastSocketError());
    // A fixed port is taken again at once after a run that just ended.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (v6) {
        // The IPv4 loopback on the same port is another socket's.
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    }
    sockaddr_storage address{};
    auto length = static_cast<socklen_t>(fillLoopbackAddress(address, loopback, port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        (backlog > 0 && ::listen(fd, backlog) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string error = what + ": " + lastSocketError();
        ::close(fd);
        throw std::runtime_error(error);
    }
    boundPort = portOf(address);
    return fd;
}

std::string peerAddress(Socket socket)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    char text[NI_MAXHOST];
    if (::getpeername(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, text, sizeof text, nullptr, 0,
                      NI_NUMERICHOST) != 0)
        return std::string();
    return text;
}

Socket acceptConnection(Socket listener)
{
    const int fd = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    return fd < 0 ? kNoSocket : fd;
}

Socket connectLoopback(std::uint16_t port, const char* source)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    const bool bound =
        source == nullptr || (::inet_pton(AF_INET, source, &local.sin_addr) == 1 &&
                              ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd < 0 || !bound || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        if (fd >= 0)
            ::close(fd);
        return kNoSocket;
    }
    return fd;
}

std::pair<Socket, Socket> makeWakePair()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2: " + lastSocketError());
    return {fds[0], fds[1]};
}

WaitResult waitFor(Socket socket, bool forWriting, Socket wake, int timeoutMs)
{
    for (;;) {
        pollfd fds[2] = {{static_cast<int>(socket), static_cast<short>(forWriting ? POLLOUT : POLLIN), 0},
                         {static_cast<int>(wake), POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (fds[1].revents & POLLIN) != 0)
            return WaitResult::Woken;
        return ready == 0 ? WaitResult::TimedOut : WaitResult::Ready;
    }
}

long sendSome(Socket socket, const char* data, std::size_t size)
{
    const ssize_t sent = ::send(static_cast<int>(socket), data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0)
        return static_cast<long>(sent);
    return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

long receiveSome(Socket socket, char* buffer, std::size_t size)
{
    const ssize_t got = ::recv(static_cast<int>(socket), buffer, size, MSG_DONTWAIT);
    if (got >= 0)
        return static_cast<long>(got);
    return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? -2 : -1;
}

void shutdownSending(Socket socket)
{
    ::shutdown(static_cast<int>(socket), SHUT_WR);
}

void wake(Socket socket)
{
    const char byte = 1;
    while (::write(static_cast<int>(socket), &byte, 1) < 0 && errno == EINTR) {
    }
}

void closeSocket(Socket socket)
{
    if (socket != kNoSocket)
        ::close(static_cast<int>(socket));
}

std::string lastSocketError()
{
    return std::strerror(errno);
}

} // namespace morvale::testing
