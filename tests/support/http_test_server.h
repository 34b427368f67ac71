#pragma once
// A small HTTP/1.x server on 127.0.0.1 for tests: it answers each request from a
// script and keeps every raw request head, so a test can check both what the client
// sent and what it made of a given answer (partial bodies, stalls, redirects...).
//
//     HttpTestServer server;
//     server.setResponse("/ip2city.asp", ScriptedResponse::ok("<html>...</html>"));
//     const Bytes page = httpReadFile(Text(server.url("/ip2city.asp")));
//     EXPECT_EQ(requestLine(server.requests().at(0)), "GET /ip2city.asp HTTP/1.0");

#include "support/socket_calls.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace morvale::testing {

/// How the server ends a scripted response.
enum class ResponseEnding {
    Complete,     ///< Sends the whole response, then closes the connection.
    CloseMidBody, ///< Sends the head and `cutAfter` body bytes, then closes.
    Stall,        ///< Sends the head and `cutAfter` body bytes, then waits silently until stopped.
    Silent,       ///< Reads the request and sends nothing at all until stopped.
    Drip,         ///< Sends the head, then the body one byte every `dripInterval`.
    Endless,      ///< Sends the head, then repeats the body until the client goes away.
};

/// One scripted answer. "Body bytes" are counted as they go on the wire, that is
/// after chunk framing when `chunked` is set.
struct ScriptedResponse {
    int status = 200;
    std::string reason = "OK";
    /// Extra header lines in order, sent as "name: value".
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// Sends the body with Transfer-Encoding: chunked, in pieces of `chunkBytes`.
    bool chunked = false;
    std::size_t chunkBytes = 4096;
    /// Adds "Content-Length: <body size>" (never with `chunked` or `Endless`).
    bool contentLength = true;
    ResponseEnding ending = ResponseEnding::Complete;
    std::size_t cutAfter = 0;
    std::chrono::milliseconds dripInterval{1000};
    /// How many body bytes each step of a Drip sends.
    std::size_t dripBytes = 1;
    /// Where set, makes the body for each request from the caller's numeric
    /// address ("127.0.0.1", "::1"), as a lookup page does; `body` is then unused.
    std::function<std::string(const std::string& callerAddress)> bodyForCaller;
    /// Waits this long after the request head before answering at all, as a
    /// distant or busy server does.
    std::chrono::milliseconds delay{0};

    /// 200 OK with `body` and its Content-Length.
    static ScriptedResponse ok(std::string body);
    /// A redirect (`status` 301, 302, 303, 307 or 308) to `location`, with a short body.
    static ScriptedResponse redirect(std::string location, int status = 302);

    // Builders, for one-line table rows: ScriptedResponse::ok("x").withContentLength("3").

    /// The same answer with another status line.
    ScriptedResponse withStatus(int code, std::string text) const;
    /// The same answer with one more header line.
    ScriptedResponse withHeader(std::string name, std::string value) const;
    /// The same answer announcing `value` as its Content-Length instead of the body's size.
    ScriptedResponse withContentLength(std::string value) const;
    /// The same answer without a Content-Length: the body ends where the connection does.
    ScriptedResponse withoutContentLength() const;
    /// The same answer sent chunked, in pieces of `bytes`.
    ScriptedResponse chunkedBy(std::size_t bytes) const;
    /// The same answer ended as `how`, after `bytes` body bytes where `how` counts them.
    ScriptedResponse endingAs(ResponseEnding how, std::size_t bytes = 0) const;
    /// The same answer, started only `wait` after the request head arrived.
    ScriptedResponse after(std::chrono::milliseconds wait) const;
    /// The same answer sent as a Drip: `bytes` body bytes every `interval`.
    ScriptedResponse drippedBy(std::size_t bytes, std::chrono::milliseconds interval) const;
};

/// The loopback server. It starts listening on an ephemeral port in its
/// constructor and serves each connection on its own thread, one request per
/// connection (the connection is closed after the answer). The destructor stops
/// it and joins every thread, also those held by Stall or Silent answers.
class HttpTestServer {
public:
    /// Starts serving on `port` of 127.0.0.1 (or of ::1), or on a port the system
    /// picks when it is 0; throws std::runtime_error when no socket can be had.
    explicit HttpTestServer(std::uint16_t port = 0, Loopback address = Loopback::IPv4);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    /// The port the server listens on.
    std::uint16_t port() const { return m_port; }
    /// "127.0.0.1:NNNN" (or "[::1]:NNNN").
    std::string hostPort() const;
    /// "http://" and hostPort() followed by `target` (which should start with "/").
    std::string url(std::string_view target) const;

    /// Answers requests whose target (as in the request line) is exactly `target`.
    void setResponse(const std::string& target, ScriptedResponse response);
    /// Answers every request without its own script; at start a 404 with a short body.
    void setDefaultResponse(ScriptedResponse response);

    /// Every request head received so far (request line and header lines up to and
    /// including the empty line), as raw bytes, in order of arrival.
    std::vector<std::string> requests() const;
    /// The number of request heads received so far.
    std::size_t requestCount() const;
    /// The number of connections accepted so far, with or without a request.
    std::size_t connectionCount() const;

    /// Stops accepting, ends every open connection and joins the threads. Idempotent.
    void stop();

private:
    void acceptLoop();
    void serve(Socket socket);
    ScriptedResponse responseFor(std::string_view head) const;

    Socket m_listener = kNoSocket;
    Socket m_wakeRead = kNoSocket; // becomes readable when the server stops
    Socket m_wakeWrite = kNoSocket;
    std::uint16_t m_port = 0;
    Loopback m_address = Loopback::IPv4;
    bool m_stopped = false;

    mutable std::mutex m_mutex;
    std::map<std::string, ScriptedResponse> m_responses;
    ScriptedResponse m_defaultResponse;
    std::vector<std::string> m_requests;
    std::size_t m_connections = 0;
    std::vector<std::thread> m_connectionThreads;
    std::thread m_acceptThread;
};

/// The request line (first line, without CR LF) of a recorded request head.
std::string requestLine(std::string_view head);

/// The header lines of a recorded request head, without the request line, the
/// line ends or the final empty line, in order.
std::vector<std::string> headerLines(std::string_view head);

} // namespace morvale::testing
