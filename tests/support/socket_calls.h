#pragma once
// The few socket calls the loopback test server and the fetch tests make, one
// set per platform (socket_calls_posix.cpp, socket_calls_win32.cpp), so that the
// server itself is one code for both. Sockets here are non-blocking once
// accepted; every wait goes through waitFor, which a wake socket can cut short.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace morvale::testing {

/// A socket of the platform: a file descriptor, or a Winsock SOCKET.
using Socket = std::intptr_t;
/// No socket.
constexpr Socket kNoSocket = -1;

/// What a wait ended with.
enum class WaitResult {
    Ready,    ///< the socket is ready
    TimedOut, ///< the time given passed first
    Woken,    ///< the wake socket became readable, or the wait failed
};

/// Starts the platform's socket layer once for the process; nothing where there
/// is none to start.
void startSocketLayer();

/// The loopback address a socket is bound to.
enum class Loopback {
    IPv4, ///< 127.0.0.1
    IPv6, ///< ::1
};

/// A TCP socket bound to 127.0.0.1:`port` (or [::1]:`port`; 0: a port the system
/// picks) and, when `backlog` is positive, listening. Its port goes to
/// `boundPort`. Throws std::runtime_error naming `what` when any step fails.
Socket bindLoopback(std::uint16_t port, int backlog, std::uint16_t& boundPort, const std::string& what,
                    Loopback address = Loopback::IPv4);

/// The numeric address of a connected socket's peer ("127.0.0.1", "::1"), or
/// the empty text when it cannot be had.
std::string peerAddress(Socket socket);

/// Accepts one connection on a listening socket and makes it non-blocking;
/// kNoSocket when none could be taken.
Socket acceptConnection(Socket listener);

/// A client socket connected to 127.0.0.1:`port`, from the loopback address
/// `source` when one is given (any 127.x.y.z on Linux); kNoSocket when the
/// connection is not made. It blocks until connected, then is non-blocking like
/// the others.
Socket connectLoopback(std::uint16_t port, const char* source = nullptr);

/// Two connected sockets: a byte written to the second makes the first readable.
/// Throws std::runtime_error when they cannot be made.
std::pair<Socket, Socket> makeWakePair();

/// Waits until `socket` is readable (or writable), `wake` is readable, or
/// `timeoutMs` passes (never when negative).
WaitResult waitFor(Socket socket, bool forWriting, Socket wake, int timeoutMs = -1);

/// Sends what the socket takes now: the byte count, 0 when it takes nothing yet,
/// -1 when the peer is gone.
long sendSome(Socket socket, const char* data, std::size_t size);

/// Receives what has arrived: the byte count, 0 at the peer's end of sending,
/// -1 on a failure; -2 when nothing has arrived yet.
long receiveSome(Socket socket, char* buffer, std::size_t size);

/// No more bytes will be sent on `socket`; the peer reads its end.
void shutdownSending(Socket socket);

/// Writes one byte on a wake pair's second socket.
void wake(Socket socket);

/// Closes `socket` unless it is kNoSocket.
void closeSocket(Socket socket);

/// The last socket failure, as a text for an error message.
std::string lastSocketError();

} // namespace morvale::testing
