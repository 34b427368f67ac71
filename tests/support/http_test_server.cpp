#include "support/http_test_server.h"

#include "support/socket_calls.h"

#include <cstdio>
#include <stdexcept>
#include <tuple>

namespace morvale::testing {
namespace {

// A request head larger than this is not a request any test means to send.
constexpr std::size_t kMaxRequestHeadBytes = 64 * 1024;
// Pending connections the kernel may queue before the accept thread takes them.
constexpr int kListenBacklog = 64;
// Endless answers send the body in blocks at least this large, so a cap is reached quickly.
constexpr std::size_t kEndlessBlockBytes = 64 * 1024;

// Waits until `socket` is ready; false when the server stopped (or the wait failed).
bool await(Socket socket, bool forWriting, Socket wakeSocket)
{
    return waitFor(socket, forWriting, wakeSocket) == WaitResult::Ready;
}

// Sleeps `interval`; false when the server stopped meanwhile.
bool pause(std::chrono::milliseconds interval, Socket wakeSocket)
{
    return waitFor(wakeSocket, false, wakeSocket, static_cast<int>(interval.count())) == WaitResult::TimedOut;
}

// Sends all of `data`; false when the peer went away or the server stopped.
bool sendAll(Socket socket, std::string_view data, Socket wakeSocket)
{
    while (!data.empty()) {
        if (!await(socket, true, wakeSocket))
            return false;
        const long sent = sendSome(socket, data.data(), data.size());
        if (sent < 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Waits until the client leaves (or the server stops); whatever it still sends is dropped.
void awaitClientEnd(Socket socket, Socket wakeSocket)
{
    char buffer[4096];
    while (await(socket, false, wakeSocket)) {
        const long got = receiveSome(socket, buffer, sizeof buffer);
        if (got == 0 || got == -1)
            return;
    }
}

// Reads up to and including the empty line that ends the request head; empty when
// the peer closed first or the server stopped.
std::string readHead(Socket socket, Socket wakeSocket)
{
    std::string head;
    char buffer[4096];
    while (head.size() < kMaxRequestHeadBytes) {
        if (!await(socket, false, wakeSocket))
            return {};
        const long got = receiveSome(socket, buffer, sizeof buffer);
        if (got == -2)
            continue;
        if (got <= 0)
            return {};
        head.append(buffer, static_cast<std::size_t>(got));
        const std::size_t end = head.find("\r\n\r\n");
        if (end != std::string::npos) {
            head.resize(end + 4); // a GET carries no body; anything behind is dropped
            return head;
        }
    }
    return head;
}

std::string encodeChunked(std::string_view body, std::size_t chunkBytes, bool last)
{
    std::string out;
    if (chunkBytes == 0)
        chunkBytes = body.size() == 0 ? 1 : body.size();
    for (std::size_t at = 0; at < body.size(); at += chunkBytes) {
        const std::string_view piece = body.substr(at, chunkBytes);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size;
        out += piece;
        out += "\r\n";
    }
    if (last)
        out += "0\r\n\r\n";
    return out;
}

std::string encodeHead(const ScriptedResponse& response)
{
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (response.contentLength && response.ending != ResponseEnding::Endless)
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

} // namespace

ScriptedResponse ScriptedResponse::ok(std::string body)
{
    ScriptedResponse response;
    response.body = std::move(body);
    return response;
}

ScriptedResponse ScriptedResponse::redirect(std::string location, int status)
{
    ScriptedResponse response;
    response.status = status;
    response.reason = "Moved";
    response.headers.emplace_back("Location", std::move(location));
    response.body = "moved";
    return response;
}

ScriptedResponse ScriptedResponse::withStatus(int code, std::string text) const
{
    ScriptedResponse changed = *this;
    changed.status = code;
    changed.reason = std::move(text);
    return changed;
}

ScriptedResponse ScriptedResponse::withHeader(std::string name, std::string value) const
{
    ScriptedResponse changed = *this;
    changed.headers.emplace_back(std::move(name), std::move(value));
    return changed;
}

ScriptedResponse ScriptedResponse::withContentLength(std::string value) const
{
    return withoutContentLength().withHeader("Content-Length", std::move(value));
}

ScriptedResponse ScriptedResponse::withoutContentLength() const
{
    ScriptedResponse changed = *this;
    changed.contentLength = false;
    return changed;
}

ScriptedResponse ScriptedResponse::chunkedBy(std::size_t bytes) const
{
    ScriptedResponse changed = *this;
    changed.chunked = true;
    changed.chunkBytes = bytes;
    return changed;
}

ScriptedResponse ScriptedResponse::endingAs(ResponseEnding how, std::size_t bytes) const
{
    ScriptedResponse changed = *this;
    changed.ending = how;
    changed.cutAfter = bytes;
    return changed;
}

ScriptedResponse ScriptedResponse::after(std::chrono::milliseconds wait) const
{
    ScriptedResponse changed = *this;
    changed.delay = wait;
    return changed;
}

ScriptedResponse ScriptedResponse::drippedBy(std::size_t bytes, std::chrono::milliseconds interval) const
{
    ScriptedResponse changed = *this;
    changed.ending = ResponseEnding::Drip;
    changed.dripBytes = bytes;
    changed.dripInterval = interval;
    return changed;
}

HttpTestServer::HttpTestServer(std::uint16_t port, Loopback address) : m_address(address)
{
    m_defaultResponse.status = 404;
    m_defaultResponse.reason = "Not Found";
    m_defaultResponse.body = "no script for this target";

    startSocketLayer();
    std::tie(m_wakeRead, m_wakeWrite) = makeWakePair();
    try {
        m_listener =
            bindLoopback(port, kListenBacklog, m_port,
                         "listen on " + std::string(address == Loopback::IPv6 ? "[::1]:" : "127.0.0.1:") +
                             std::to_string(port),
                         address);
    } catch (const std::runtime_error&) {
        stop();
        throw;
    }
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer()
{
    stop();
}

std::string HttpTestServer::hostPort() const
{
    return (m_address == Loopback::IPv6 ? "[::1]:" : "127.0.0.1:") + std::to_string(m_port);
}

std::string HttpTestServer::url(std::string_view target) const
{
    return "http://" + hostPort() + std::string(target);
}

void HttpTestServer::setResponse(const std::string& target, ScriptedResponse response)
{
    const std::lock_guard lock(m_mutex);
    m_responses[target] = std::move(response);
}

void HttpTestServer::setDefaultResponse(ScriptedResponse response)
{
    const std::lock_guard lock(m_mutex);
    m_defaultResponse = std::move(response);
}

std::vector<std::string> HttpTestServer::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t HttpTestServer::requestCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests.size();
}

std::size_t HttpTestServer::connectionCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_connections;
}

void HttpTestServer::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_stopped = true;
    }
    if (m_wakeWrite != kNoSocket)
        wake(m_wakeWrite);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // No thread is added once m_stopped is set, so the list is stable here.
    for (std::thread& thread : m_connectionThreads)
        thread.join();
    m_connectionThreads.clear();
    for (Socket* socket : {&m_listener, &m_wakeRead, &m_wakeWrite}) {
        closeSocket(*socket);
        *socket = kNoSocket;
    }
}

void HttpTestServer::acceptLoop()
{
    for (;;) {
        if (!await(m_listener, false, m_wakeRead))
            return;
        const Socket socket = acceptConnection(m_listener);
        if (socket == kNoSocket)
            continue;
        const std::lock_guard lock(m_mutex);
        if (m_stopped) {
            closeSocket(socket);
            return;
        }
        ++m_connections;
        m_connectionThreads.emplace_back([this, socket] {
            serve(socket);
            closeSocket(socket);
        });
    }
}

ScriptedResponse HttpTestServer::responseFor(std::string_view head) const
{
    // The target is the second word of the request line.
    const std::string line = requestLine(head);
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    const std::string target =
        first == std::string::npos ? std::string() : line.substr(first + 1, second - first - 1);
    const std::lock_guard lock(m_mutex);
    const auto found = m_responses.find(target);
    return found != m_responses.end() ? found->second : m_defaultResponse;
}

void HttpTestServer::serve(Socket fd)
{
    const std::string head = readHead(fd, m_wakeRead);
    if (head.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(head);
    }
    ScriptedResponse response = responseFor(head);
    if (response.bodyForCaller)
        response.body = response.bodyForCaller(peerAddress(fd));
    const Socket wakeSocket = m_wakeRead;
    const bool framed = response.chunked;
    if (response.delay.count() > 0 && !pause(response.delay, wakeSocket))
        return;

    switch (response.ending) {
    case ResponseEnding::Silent:
        awaitClientEnd(fd, wakeSocket);
        return;
    case ResponseEnding::Complete:
        sendAll(fd,
                encodeHead(response) +
                    (framed ? encodeChunked(response.body, response.chunkBytes, true) : response.body),
                wakeSocket);
        break;
    case ResponseEnding::CloseMidBody:
    case ResponseEnding::Stall: {
        const std::string body =
            framed ? encodeChunked(response.body, response.chunkBytes, true) : response.body;
        if (!sendAll(fd, encodeHead(response) + body.substr(0, response.cutAfter), wakeSocket))
            return;
        if (response.ending == ResponseEnding::Stall)
            awaitClientEnd(fd, wakeSocket);
        return;
    }
    case ResponseEnding::Drip: {
        const std::string body =
            framed ? encodeChunked(response.body, response.chunkBytes, true) : response.body;
        if (!sendAll(fd, encodeHead(response), wakeSocket))
            return;
        const std::size_t step = response.dripBytes > 0 ? response.dripBytes : 1;
        for (std::size_t at = 0; at < body.size(); at += step) {
            if (!pause(response.dripInterval, wakeSocket) ||
                !sendAll(fd, std::string_view(body).substr(at, step), wakeSocket))
                return;
        }
        break;
    }
    case ResponseEnding::Endless: {
        std::string block = response.body.empty() ? std::string("x") : response.body;
        while (block.size() < kEndlessBlockBytes)
            block += block;
        if (framed)
            block = encodeChunked(block, block.size(), false);
        if (!sendAll(fd, encodeHead(response), wakeSocket))
            return;
        while (sendAll(fd, block, wakeSocket)) {
        }
        return;
    }
    }
    // Half-close first so the client reads the whole answer before the end.
    shutdownSending(fd);
}

std::string requestLine(std::string_view head)
{
    return std::string(head.substr(0, head.find("\r\n")));
}

std::vector<std::string> headerLines(std::string_view head)
{
    std::vector<std::string> lines;
    std::size_t at = head.find("\r\n");
    while (at != std::string_view::npos) {
        at += 2;
        const std::size_t end = head.find("\r\n", at);
        if (end == std::string_view::npos || end == at)
            break;
        lines.emplace_back(head.substr(at, end - at));
        at = end;
    }
    return lines;
}

} // namespace morvale::testing
