#include "raw_http.h"

#include "text/ascii.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace morvale::testing {

namespace {

// Receive buffer for one read.
constexpr std::size_t kChunk = 16 * 1024;

// Waits until `fd` is readable; false after `wait`.
bool waitReadable(int fd, std::chrono::milliseconds wait)
{
    pollfd entry{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, static_cast<int>(wait.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool waitReadable(int fd, int waitSeconds)
{
    return waitReadable(fd, std::chrono::milliseconds(waitSeconds * 1000));
}

} // namespace

RawConnection::RawConnection(std::uint16_t port, const char* source)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    if (source != nullptr) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source, &local.sin_addr);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RawConnection::~RawConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawConnection::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string RawConnection::readUntil(int waitSeconds, bool (*complete)(const std::string&))
{
    std::string received;
    char buffer[kChunk];
    while (waitReadable(m_fd, waitSeconds)) {
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(got));
        if (complete != nullptr && complete(received))
            break;
    }
    return received;
}

std::string RawConnection::readAll(int waitSeconds) { return readUntil(waitSeconds, nullptr); }

std::string RawConnection::readResponse(int waitSeconds)
{
    return readUntil(waitSeconds, [](const std::string& received) {
        const auto headEnd = received.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            return false;
        const std::string length = headerOf(received, "Content-Length");
        return received.size() >= headEnd + 4 + std::stoul(length.empty() ? "0" : length);
    });
}

bool RawConnection::closedWithin(int waitSeconds)
{
    return closedWithin(std::chrono::milliseconds(waitSeconds * 1000));
}

bool RawConnection::closedWithin(std::chrono::milliseconds wait)
{
    char buffer[kChunk];
    while (waitReadable(m_fd, wait)) {
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return true;
    }
    return false;
}

std::string sendAndRead(std::uint16_t port, std::string_view request, const char* source)
{
    RawConnection connection(port, source);
    if (!connection.connected() || !connection.send(request))
        return {};
    return connection.readAll();
}

int statusOf(std::string_view response)
{
    if (!response.starts_with("HTTP/1.") || response.size() < 12)
        return 0;
    return std::atoi(std::string(response.substr(9, 3)).c_str());
}

std::string bodyOf(std::string_view response)
{
    const auto headEnd = response.find("\r\n\r\n");
    return headEnd == std::string_view::npos ? std::string() : std::string(response.substr(headEnd + 4));
}

std::string headerOf(std::string_view response, std::string_view name)
{
    const auto headEnd = response.find("\r\n\r\n");
    std::string_view head = response.substr(0, headEnd);
    while (!head.empty()) {
        const auto lineEnd = head.find("\r\n");
        const std::string_view line = head.substr(0, lineEnd);
        const auto colon = line.find(':');
        if (colon == name.size() && startsWithNoCase(line, name)) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            return std::string(value);
        }
        if (lineEnd == std::string_view::npos)
            break;
        head.remove_prefix(lineEnd + 2);
    }
    return {};
}

} // namespace morvale::testing
