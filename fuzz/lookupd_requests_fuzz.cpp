// lookupd's request handling with arbitrary request bytes: a live server in this
// process on a loopback port answers each input sent over a fresh connection, so
// AddressSanitizer sees the handler's threads as well.
//
// Input: byte 0 picks the shape. Even: the remaining bytes go out as they are.
// Odd: they are split at line feeds into a path, an X-Forwarded-For value and an
// X-Real-IP value, and sent as a well-formed request that must get an HTTP answer.
// The shape's other bits pick the method, the version, which forwarding fields
// go out, a request target in absolute form and a second X-Real-IP field.

#include "caller_address.h"
#include "ip_address.h"
#include "lookup_server.h"
#include "pages.h"
#include "request_target.h"
#include "server_settings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace morvale::lookupd;

namespace {

/// Longest wait for the answer to a complete request; no answer in this time is a
/// finding. The server's own idle limit is shorter.
constexpr int kAnswerWaitMs = 5000;
/// Longest wait after raw bytes, which are often an unfinished request that the
/// server rightly keeps waiting on; closing then lets the next input run.
constexpr int kRawWaitMs = 50;
/// The server drops a connection that sends nothing for this long.
constexpr unsigned kServerIdleSeconds = 2;
/// Bytes of the answer kept; the pages are small.
constexpr std::size_t kAnswerCap = 1 << 16;

std::uint16_t serverPort()
{
    static const std::uint16_t port = [] {
        std::signal(SIGPIPE, SIG_IGN);
        ServerSettings settings;
        settings.listenAddress = "127.0.0.1";
        settings.port = 0;
        settings.timeoutSeconds = kServerIdleSeconds;
        settings.headTimeoutSeconds = kServerIdleSeconds;
        settings.threads = 2;
        // Loopback is a trusted proxy here, so the forwarding headers are read.
        settings.trustedProxies.add(*parseAddressRange("127.0.0.0/8"));
        static LookupServer server;
        const auto started = server.start(settings, nullptr);
        if (!started) {
            std::fprintf(stderr, "cannot start the lookup server: %s\n", started.reason().c_str());
            std::abort();
        }
        return *started;
    }();
    return port;
}

/// Sends `request` on a new loopback connection, closes the sending side and reads
/// the answer until the server closes. False when no answer came in time.
bool exchange(std::string_view request, std::string& answer, int waitMs)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        std::abort();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(serverPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("connect");
        std::abort();
    }
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the server may close early on a bad request
        sent += static_cast<std::size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    bool closed = false;
    char buffer[4096];
    while (true) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, waitMs) <= 0)
            break;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed = true;
            break;
        }
        if (answer.size() < kAnswerCap)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return closed;
}

std::string clean(std::string_view field)
{
    std::string out;
    for (char c : field)
        if (c != '\r' && c != '\n')
            out.push_back(c);
    return out;
}

void structuredRequest(std::uint8_t shape, std::string_view rest)
{
    std::vector<std::string_view> fields;
    while (fields.size() < 2) {
        const std::size_t cut = rest.find('\n');
        if (cut == std::string_view::npos)
            break;
        fields.push_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
    }
    fields.push_back(rest);
    fields.resize(3);
    const std::string path = clean(fields[0]);
    const std::string forwardedFor = clean(fields[1]);
    const std::string realIp = clean(fields[2]);

    const std::string target = ((shape & 64) ? "http://lookup/" : "/") + path;

    // The pure pieces of request handling, directly.
    IpAddress peer{};
    peer.bytes = {127, 0, 0, 1};
    TrustedProxies proxies;
    proxies.add(*parseAddressRange("127.0.0.0/8"));
    std::vector<std::string> realIps = {realIp};
    if (shape & 128)
        realIps.push_back("203.0.113.9");
    const ForwardedHeader header = (shape & 4) ? ForwardedHeader::RealIp : ForwardedHeader::ForwardedFor;
    const IpAddress caller = callerAddress(peer, proxies, header, ForwardingFields{forwardedFor, realIps});
    (void)formatIpAddress(caller);
    (void)pageForPath(pathOfTarget(target));
    (void)parseForwardedAddress(realIp);
    if (const auto range = parseAddressRange(forwardedFor))
        (void)range->contains(caller);

    static const char* const kMethods[] = {"GET", "HEAD", "POST", "OPTIONS"};
    std::string request = std::string(kMethods[(shape >> 1) & 3]) + " " + target + " HTTP/1." +
                          ((shape & 8) ? "1" : "0") + "\r\nHost: 127.0.0.1\r\n";
    if (shape & 16)
        request += "X-Forwarded-For: " + forwardedFor + "\r\n";
    if (shape & 32)
        request += "X-Real-IP: " + realIp + "\r\n";
    if (shape & 128)
        request += "X-Real-IP: 203.0.113.9\r\n";
    request += "Connection: close\r\n\r\n";

    std::string answer;
    if (!exchange(request, answer, kAnswerWaitMs)) {
        // Tell a server that stalls as a whole from one that dropped this request.
        std::string probe;
        const bool probeAnswered =
            exchange("GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", probe, kAnswerWaitMs) && !probe.empty();
        std::fprintf(
            stderr,
            "no answer within %d ms to a complete request of %zu bytes (%zu bytes came); a plain GET "
            "right after it was %s\n",
            kAnswerWaitMs, request.size(), answer.size(), probeAnswered ? "answered" : "not answered either");
        std::abort();
    }
    if (answer.rfind("HTTP/1.", 0) != 0) {
        std::fprintf(stderr, "the answer to a complete request does not start with a status line\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t shape = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (shape & 1) {
        structuredRequest(shape, rest);
    } else {
        std::string answer;
        exchange(rest, answer, kRawWaitMs);
    }
    return 0;
}
