#pragma once
// Plain-socket HTTP exchanges with a server on loopback, for tests that send what a
// proper client never would. The sockets are the test kit's (support/socket_calls.h).

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvale::testing {

/// A connected TCP socket to 127.0.0.1:`port`, optionally from the loopback source
/// address `source` (any 127.x.y.z works on Linux). Closed on destruction.
class RawConnection {
public:
    RawConnection(std::uint16_t port, const char* source = nullptr);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_socket != -1; }
    /// Sends all of `bytes`; false when the peer has gone.
    bool send(std::string_view bytes);
    /// Reads until the peer closes or `waitSeconds` pass without data.
    std::string readAll(int waitSeconds = 5);
    /// Reads one response with a Content-Length body (keeps the connection).
    std::string readResponse(int waitSeconds = 5);
    /// True when the peer closes the connection within `waitSeconds` (data before
    /// the close is skipped); false when it stays open that long.
    bool closedWithin(int waitSeconds);
    /// The same with a wait in milliseconds, for tests that poll in small steps.
    bool closedWithin(std::chrono::milliseconds wait);

private:
    /// Reads until the peer closes, nothing arrives for waitSeconds, or complete() says so.
    std::string readUntil(int waitSeconds, bool (*complete)(const std::string&));
    bool receive(std::string& received, int waitMs);
    // The loopback socket (see support/socket_calls.h), or -1.
    std::intptr_t m_socket = -1;
    // The peer has closed, or the connection failed.
    bool m_ended = false;
};

/// Sends `request` on a fresh connection and reads until the server closes.
std::string sendAndRead(std::uint16_t port, std::string_view request, const char* source = nullptr);

/// The status code of a response ("HTTP/1.1 404 ..." -> 404); 0 when none.
int statusOf(std::string_view response);
/// The body after the blank line; empty when none.
std::string bodyOf(std::string_view response);
/// The value of header `name` (case-insensitive), or empty.
std::string headerOf(std::string_view response, std::string_view name);

} // namespace morvale::testing
