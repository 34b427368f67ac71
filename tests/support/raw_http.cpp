#include "support/raw_http.h"

#include "support/socket_calls.h"
#include "text/ascii.h"

#include <cstdlib>

namespace morvale::testing {

namespace {

// Receive buffer for one read.
constexpr std::size_t kChunk = 16 * 1024;

int milliseconds(int seconds)
{
    return seconds * 1000;
}

} // namespace

RawConnection::RawConnection(std::uint16_t port, const char* source) : m_socket(connectLoopback(port, source))
{
}

RawConnection::~RawConnection()
{
    closeSocket(m_socket);
}

bool RawConnection::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const long sent = sendSome(m_socket, bytes.data(), bytes.size());
        if (sent < 0)
            return false;
        if (sent == 0 && waitFor(m_socket, true, kNoSocket) != WaitResult::Ready)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads what arrives; false at the peer's end or a failure. Waits at most
// `waitMs` for something to arrive.
bool RawConnection::receive(std::string& received, int waitMs)
{
    char buffer[kChunk];
    long got = receiveSome(m_socket, buffer, sizeof buffer);
    if (got == -2) {
        if (waitFor(m_socket, false, kNoSocket, waitMs) != WaitResult::Ready)
            return false;
        got = receiveSome(m_socket, buffer, sizeof buffer);
    }
    if (got <= 0) {
        m_ended = m_ended || got == 0 || got == -1;
        return false;
    }
    received.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::string RawConnection::readUntil(int waitSeconds, bool (*complete)(const std::string&))
{
    std::string received;
    while (receive(received, milliseconds(waitSeconds))) {
        if (complete != nullptr && complete(received))
            break;
    }
    return received;
}

std::string RawConnection::readAll(int waitSeconds)
{
    return readUntil(waitSeconds, nullptr);
}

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
    return closedWithin(std::chrono::milliseconds(milliseconds(waitSeconds)));
}

bool RawConnection::closedWithin(std::chrono::milliseconds wait)
{
    std::string skipped;
    while (receive(skipped, static_cast<int>(wait.count())))
        skipped.clear();
    return m_ended;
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
