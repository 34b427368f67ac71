// The socket calls on Windows: Winsock, WSAPoll, a loopback connection as the
// wake pair (Winsock has no pipes that poll).

#include "support/socket_calls.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "support/loopback_address.h"

#include <stdexcept>

namespace morvale::testing {
namespace {

SOCKET native(Socket socket)
{
    return static_cast<SOCKET>(socket);
}

Socket ours(SOCKET socket)
{
    return socket == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(socket);
}

// Child processes a test starts must not hold the server's sockets open.
void keepFromChildren(SOCKET socket)
{
    SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
}

void makeNonBlocking(SOCKET socket)
{
    u_long on = 1;
    ioctlsocket(socket, FIONBIO, &on);
}

} // namespace

void startSocketLayer()
{
    // Started once and left running: the test programs end with the process.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

Socket bindLoopback(std::uint16_t port, int backlog, std::uint16_t& boundPort, const std::string& what,
                    Loopback loopback)
{
    startSocketLayer();
    const bool v6 = loopback == Loopback::IPv6;
    const SOCKET socket = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET)
        throw std::runtime_error(what + ": " + lastSocketError());
    keepFromChildren(socket);
    if (v6) {
        const DWORD on = 1;
        ::setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&on), sizeof on);
    }
    sockaddr_storage address{};
    int length = fillLoopbackAddress(address, loopback, port);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        (backlog > 0 && ::listen(socket, backlog) != 0) ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string error = what + ": " + lastSocketError();
        ::closesocket(socket);
        throw std::runtime_error(error);
    }
    boundPort = portOf(address);
    return ours(socket);
}

std::string peerAddress(Socket socket)
{
    sockaddr_storage address{};
    int length = sizeof address;
    char text[NI_MAXHOST];
    if (::getpeername(native(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, text, sizeof text, nullptr, 0,
                      NI_NUMERICHOST) != 0)
        return std::string();
    return text;
}

Socket acceptConnection(Socket listener)
{
    const SOCKET socket = ::accept(native(listener), nullptr, nullptr);
    if (socket == INVALID_SOCKET)
        return kNoSocket;
    keepFromChildren(socket);
    makeNonBlocking(socket);
    return ours(socket);
}

Socket connectLoopback(std::uint16_t port, const char* source)
{
    startSocketLayer();
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET)
        return kNoSocket;
    keepFromChildren(socket);
    if (source != nullptr) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = ::inet_addr(source);
        if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::closesocket(socket);
            return kNoSocket;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::closesocket(socket);
        return kNoSocket;
    }
    makeNonBlocking(socket);
    return ours(socket);
}

std::pair<Socket, Socket> makeWakePair()
{
    std::uint16_t port = 0;
    const Socket listener = bindLoopback(0, 1, port, "wake listener");
    const Socket writer = connectLoopback(port);
    if (writer == kNoSocket) {
        const std::string error = "wake pair: " + lastSocketError();
        closeSocket(listener);
        throw std::runtime_error(error);
    }
    const SOCKET reader = ::accept(native(listener), nullptr, nullptr);
    closeSocket(listener);
    if (reader == INVALID_SOCKET) {
        const std::string error = "wake pair: " + lastSocketError();
        closeSocket(writer);
        throw std::runtime_error(error);
    }
    keepFromChildren(reader);
    return {ours(reader), writer};
}

WaitResult waitFor(Socket socket, bool forWriting, Socket wake, int timeoutMs)
{
    WSAPOLLFD fds[2] = {{native(socket), static_cast<SHORT>(forWriting ? POLLWRNORM : POLLRDNORM), 0},
                        {native(wake), POLLRDNORM, 0}};
    const int ready = ::WSAPoll(fds, 2, timeoutMs);
    if (ready < 0 || (fds[1].revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0)
        return WaitResult::Woken;
    return ready == 0 ? WaitResult::TimedOut : WaitResult::Ready;
}

long sendSome(Socket socket, const char* data, std::size_t size)
{
    const int sent = ::send(native(socket), data, static_cast<int>(size), 0);
    if (sent != SOCKET_ERROR)
        return sent;
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

long receiveSome(Socket socket, char* buffer, std::size_t size)
{
    const int got = ::recv(native(socket), buffer, static_cast<int>(size), 0);
    if (got != SOCKET_ERROR)
        return got;
    return WSAGetLastError() == WSAEWOULDBLOCK ? -2 : -1;
}

void shutdownSending(Socket socket)
{
    ::shutdown(native(socket), SD_SEND);
}

void wake(Socket socket)
{
    const char byte = 1;
    ::send(native(socket), &byte, 1, 0);
}

void closeSocket(Socket socket)
{
    if (socket != kNoSocket)
        ::closesocket(native(socket));
}

std::string lastSocketError()
{
    return "Winsock error " + std::to_string(WSAGetLastError());
}

} // namespace morvale::testing
