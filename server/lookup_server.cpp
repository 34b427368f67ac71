#include "lookup_server.h"

#include "address_limiter.h"
#include "caller_address.h"
#include "connection_watch.h"
#include "error_pages.h"
#include "pages.h"
#include "place.h"
#include "request_target.h"
#include "server_log.h"
#include "text/ascii.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace morvale::lookupd {

namespace {

// Request headers beyond this many bytes are refused with 431: the pages need only
// a request line and a few short fields.
constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
// Memory pool per connection (request line, headers, response head). Anything that
// does not fit, such as a header line far over kMaxHeaderBytes, is refused by the
// HTTP library before it reaches us.
constexpr std::size_t kConnectionMemoryLimit = 16 * 1024;
// Pending connections the kernel may queue while every thread is busy.
constexpr unsigned kListenBacklog = 1024;
// A refused request's body up to this size is read and thrown away before the
// refusal goes out: a proxy sends the whole request before it reads the answer,
// and a connection closed under its feet looks to it like a failed instance.
// Larger bodies are refused at once and their connection closed.
constexpr std::uint64_t kMaxDiscardedBodyBytes = 64 * 1024;
// Each connection's socket buffers, as set (the kernel doubles them for its
// bookkeeping). A page is under 1 KiB, so a few dozen fit; a caller that pipelines
// thousands of requests and reads nothing gets answers only as fast as it reads
// them, and can pin no more than these buffers' worth of kernel memory. The
// default buffers grow to megabytes.
constexpr int kSocketBufferBytes = 16 * 1024;
// How often overdue request heads are looked for: a head deadline is kept to
// within this much.
constexpr std::chrono::milliseconds kSweepInterval{250};

constexpr const char* kContentType = "text/html; charset=GBK";
constexpr const char* kProgramPrefix = "morvale-lookupd: ";

// One open connection (the library's socket context).
struct Connection {
    ConnectionWatch::Entry watch;
    int socket = -1;
    // The caller address the per-address limiter counted this connection under.
    std::optional<IpAddress> countedPeer;
    // Bytes of a refused request's body read so far.
    std::uint64_t discardedBytes = 0;
};

// What the library's per-request pointer marks once a request head has been seen:
// a page request waiting for the end of its (empty) body, or a refusal waiting
// until the body it announced has been read.
struct RequestMark {
    std::optional<Refusal> refusal;
};
const RequestMark kPageRequest{};
const auto kRefusalMarks = [] {
    std::array<RequestMark, std::size(kRefusals)> marks;
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i].refusal = kRefusals[i];
    return marks;
}();

// The body a request head announces.
struct AnnouncedBody {
    bool present = false;
    // Its length; nullopt for a chunked body, whose length nobody knows ahead.
    std::optional<std::uint64_t> length;
};

struct HeaderScan {
    std::size_t bytes = 0;
    ForwardingFields forwarding;
};

MHD_Result scanHeader(void* context, MHD_ValueKind, const char* key, const char* value)
{
    auto& scan = *static_cast<HeaderScan*>(context);
    const std::size_t valueLength = value == nullptr ? 0 : std::strlen(value);
    // Name, ": ", value and CRLF as the caller sent them (near enough).
    scan.bytes += std::strlen(key) + valueLength + 4;
    if (value != nullptr && equalsNoCase(key, "X-Forwarded-For")) {
        // Several fields of one name are one comma-separated list, in order.
        if (!scan.forwarding.forwardedFor.empty())
            scan.forwarding.forwardedFor += ',';
        scan.forwarding.forwardedFor.append(value, valueLength);
    } else if (value != nullptr && equalsNoCase(key, "X-Real-IP")) {
        scan.forwarding.realIps.emplace_back(value, valueLength);
    }
    return MHD_YES;
}

// The fields that say where a request's body ends.
struct FramingScan {
    unsigned lengths = 0;
    unsigned encodings = 0;
    bool plainChunked = true;
};

MHD_Result scanFraming(void* context, MHD_ValueKind, const char* key, const char* value)
{
    auto& scan = *static_cast<FramingScan*>(context);
    if (equalsNoCase(key, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
        ++scan.lengths;
    } else if (equalsNoCase(key, MHD_HTTP_HEADER_TRANSFER_ENCODING)) {
        ++scan.encodings;
        // Exactly what the HTTP library reads as chunked, and nothing it would not.
        scan.plainChunked = scan.plainChunked && value != nullptr && equalsNoCase(value, "chunked");
    }
    return MHD_YES;
}

// Whether the head leaves the end of its body open to two readings: two lengths,
// a length beside a transfer coding, or a coding other than plain chunked. A
// proxy in front may take the other reading and see the rest of the body as a
// request of its own; the HTTP library would take the first length, or wait
// for a gzip body to end at the close.
bool framingIsUnclear(MHD_Connection* connection)
{
    FramingScan scan;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, scanFraming, &scan);
    return scan.lengths > 1 || (scan.lengths > 0 && scan.encodings > 0) || scan.encodings > 1 ||
           (scan.encodings == 1 && !scan.plainChunked);
}

AnnouncedBody announcedBody(MHD_Connection* connection)
{
    if (MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING) !=
        nullptr)
        return {true, std::nullopt};
    const char* lengthText =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (lengthText == nullptr)
        return {};
    // The library has refused a malformed length before the request gets here.
    std::uint64_t length = 0;
    std::from_chars(lengthText, lengthText + std::strlen(lengthText), length);
    return length == 0 ? AnnouncedBody{} : AnnouncedBody{true, length};
}

Connection* connectionRecord(MHD_Connection* connection)
{
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info == nullptr ? nullptr : static_cast<Connection*>(info->socket_context);
}

std::optional<IpAddress> peerOf(MHD_Connection* connection)
{
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    return addressOfSockaddr(info == nullptr ? nullptr : info->client_addr);
}

bool toSockaddr(const std::string& address, std::uint16_t port, sockaddr_storage& storage, bool& isV6)
{
    std::memset(&storage, 0, sizeof storage);
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        isV6 = false;
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        isV6 = true;
        return true;
    }
    return false;
}

void limitSocketBuffers(int socket)
{
    for (const int option : {SO_SNDBUF, SO_RCVBUF})
        ::setsockopt(socket, SOL_SOCKET, option, &kSocketBufferBytes, sizeof kSocketBufferBytes);
}

// Whether bytes written to `socket` are still waiting to be sent at all: the
// caller is not reading its answers.
bool hasUnsentBytes(int socket)
{
    int unsent = 0;
    return ::ioctl(socket, SIOCOUTQNSD, &unsent) == 0 && unsent > 0;
}

// Makes the coming close of `socket` abortive: the kernel frees it at once
// instead of keeping it, with the unsent answers, until a caller who will never
// read them gives up.
void closeAbortively(int socket)
{
    const linger abortive{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

void writeToStderr(std::string_view line)
{
    const std::string whole = kProgramPrefix + std::string(line) + "\n";
    // One write per line, so that lines from several threads never interleave.
    std::fwrite(whole.data(), 1, whole.size(), stderr);
}

} // namespace

struct LookupServer::State {
    State(const ServerSettings& serverSettings, const RegionDatabase* regionDatabase)
        : settings(serverSettings), database(regionDatabase),
          limiter(serverSettings.perAddressLimit, serverSettings.ipv6LimitPrefix),
          watch(std::chrono::seconds(serverSettings.headTimeoutSeconds)),
          log(writeToStderr, ServerLog::Clock::now())
    {
    }
    ~State();

    // Start-up, step by step.
    void prepareRefusals();
    bool startDaemon(const sockaddr_storage& address, bool isV6);
    void startSweeper();

    // A request, step by step: the library hands over the head, then the body in
    // pieces, then the end of the body.
    MHD_Result answer(MHD_Connection* connection, const char* url, const char* method, const char* version,
                      std::size_t& uploadSize, void*& requestMark);
    MHD_Result onHead(MHD_Connection* connection, const char* method, const char* version,
                      void*& requestMark);
    std::optional<Refusal> refusalOfHead(MHD_Connection* connection, const char* method, const char* version,
                                         const AnnouncedBody& body);
    MHD_Result discardBody(MHD_Connection* connection, Refusal refusal, std::size_t& uploadSize);
    MHD_Result route(MHD_Connection* connection, const char* url);
    MHD_Result servePage(MHD_Connection* connection, Page page, const ForwardingFields& forwarding);
    MHD_Result refuse(MHD_Connection* connection, Refusal refusal);
    MHD_Result queue(MHD_Connection* connection, unsigned status, MHD_Response* response);

    // A connection's life.
    bool admits(const sockaddr* peer);
    void connectionStarted(MHD_Connection* connection, void** socketContext);
    void connectionClosed(void** socketContext);
    void requestCompleted(MHD_Connection* connection);
    void sweep();

    ServerSettings settings;
    const RegionDatabase* database;
    AddressLimiter limiter;
    ConnectionWatch watch;
    ServerLog log;
    MHD_Daemon* daemon = nullptr;
    std::array<MHD_Response*, std::size(kRefusals)> refusals{};

    std::thread sweeper;
    std::mutex sweeperMutex;
    std::condition_variable sweeperWake;
    bool stopping = false;
};

// ---------------------------------------------------------------------------
// The library's callbacks, each handing over to the server's state.

namespace {

MHD_Result onRequest(void* context, MHD_Connection* connection, const char* url, const char* method,
                     const char* version, const char*, size_t* uploadSize, void** requestMark)
{
    return static_cast<LookupServer::State*>(context)->answer(connection, url, method, version, *uploadSize,
                                                              *requestMark);
}

MHD_Result onAccept(void* context, const sockaddr* peer, socklen_t)
{
    return static_cast<LookupServer::State*>(context)->admits(peer) ? MHD_YES : MHD_NO;
}

void onConnection(void* context, MHD_Connection* connection, void** socketContext,
                  MHD_ConnectionNotificationCode code)
{
    auto* state = static_cast<LookupServer::State*>(context);
    if (code == MHD_CONNECTION_NOTIFY_STARTED)
        state->connectionStarted(connection, socketContext);
    else if (code == MHD_CONNECTION_NOTIFY_CLOSED)
        state->connectionClosed(socketContext);
}

void onRequestDone(void* context, MHD_Connection* connection, void**, MHD_RequestTerminationCode)
{
    static_cast<LookupServer::State*>(context)->requestCompleted(connection);
}

void onLibraryMessage(void* context, const char* format, va_list arguments)
{
    static_cast<LookupServer::State*>(context)->log.libraryMessage(format, arguments);
}

} // namespace

// ---------------------------------------------------------------------------
// Requests.

MHD_Result LookupServer::State::answer(MHD_Connection* connection, const char* url, const char* method,
                                       const char* version, std::size_t& uploadSize, void*& requestMark)
{
    if (requestMark == nullptr)
        return onHead(connection, method, version, requestMark);
    const auto& mark = *static_cast<const RequestMark*>(requestMark);
    if (mark.refusal)
        return discardBody(connection, *mark.refusal, uploadSize);
    if (uploadSize != 0)
        return MHD_NO; // a body nobody announced; drop the connection
    return route(connection, url);
}

MHD_Result LookupServer::State::onHead(MHD_Connection* connection, const char* method, const char* version,
                                       void*& requestMark)
{
    // The library calls again when the body is complete (at once when there is
    // none), and only then does a page go out, which keeps the connection open for
    // the next request.
    const AnnouncedBody body = announcedBody(connection);
    const auto refusal = refusalOfHead(connection, method, version, body);
    if (!refusal) {
        requestMark = const_cast<RequestMark*>(&kPageRequest);
        return MHD_YES;
    }
    // A small body is read before the refusal goes out, unless the caller waits
    // for a go-ahead (Expect: 100-continue) before it sends one.
    Connection* record = connectionRecord(connection);
    const bool expectsGoAhead =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_EXPECT) != nullptr;
    if (!body.present || expectsGoAhead || record == nullptr || refusalAnswer(*refusal).closes ||
        body.length.value_or(0) > kMaxDiscardedBodyBytes)
        return refuse(connection, *refusal);
    record->discardedBytes = 0;
    requestMark = const_cast<RequestMark*>(&kRefusalMarks[static_cast<std::size_t>(*refusal)]);
    return MHD_YES;
}

std::optional<Refusal> LookupServer::State::refusalOfHead(MHD_Connection* connection, const char* method,
                                                          const char* version, const AnnouncedBody& body)
{
    if (framingIsUnclear(connection))
        return Refusal::UnclearFraming;
    if (std::strcmp(version, MHD_HTTP_VERSION_1_1) == 0 &&
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST) == nullptr)
        return Refusal::BadRequest;
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0)
        return Refusal::MethodNotAllowed;
    if (body.present)
        return Refusal::ContentTooLarge;
    return std::nullopt;
}

MHD_Result LookupServer::State::discardBody(MHD_Connection* connection, Refusal refusal,
                                            std::size_t& uploadSize)
{
    if (uploadSize == 0)
        return refuse(connection, refusal); // the whole body is in
    Connection* record = connectionRecord(connection);
    record->discardedBytes += uploadSize;
    uploadSize = 0;
    // Only a chunked body can grow past the limit; refuse it where it stands.
    if (record->discardedBytes > kMaxDiscardedBodyBytes)
        return refuse(connection, refusal);
    return MHD_YES;
}

MHD_Result LookupServer::State::route(MHD_Connection* connection, const char* url)
{
    HeaderScan headers;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, scanHeader, &headers);
    if (headers.bytes > kMaxHeaderBytes)
        return refuse(connection, Refusal::HeaderFieldsTooLarge);
    const auto page = pageForPath(pathOfTarget(url));
    if (!page)
        return refuse(connection, Refusal::NotFound);
    return servePage(connection, *page, headers.forwarding);
}

MHD_Result LookupServer::State::servePage(MHD_Connection* connection, Page page,
                                          const ForwardingFields& forwarding)
{
    const auto peer = peerOf(connection);
    if (!peer)
        return MHD_NO; // not a TCP/IP peer; nothing sensible to show
    const IpAddress caller =
        callerAddress(*peer, settings.trustedProxies, settings.forwardedHeader, forwarding);
    const std::string body = renderPage(page, Text(formatIpAddress(caller)), placeOf(caller, database));
    auto* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kContentType);
    // Every answer names one caller; no cache may hand it to another.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    const MHD_Result queued = queue(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result LookupServer::State::refuse(MHD_Connection* connection, Refusal refusal)
{
    return queue(connection, refusalAnswer(refusal).status, refusals[static_cast<std::size_t>(refusal)]);
}

MHD_Result LookupServer::State::queue(MHD_Connection* connection, unsigned status, MHD_Response* response)
{
    // The request is complete; its answer is bounded by the idle time-out alone.
    if (Connection* record = connectionRecord(connection))
        watch.answered(record->watch);
    return MHD_queue_response(connection, status, response);
}

// ---------------------------------------------------------------------------
// Connections.

bool LookupServer::State::admits(const sockaddr* peer)
{
    const auto caller = addressOfSockaddr(peer);
    if (!caller)
        return false;
    // Our own reverse proxies carry many callers over their connections.
    if (settings.trustedProxies.trusts(*caller) || limiter.admits(*caller))
        return true;
    log.count(ConnectionEnd::PerAddressLimit);
    return false;
}

void LookupServer::State::connectionStarted(MHD_Connection* connection, void** socketContext)
{
    auto* record = new Connection;
    *socketContext = record;
    const auto* socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (socket == nullptr)
        return;
    record->socket = socket->connect_fd;
    // Again for each connection: one accepted in the moment before the listening
    // socket got its sizes has the defaults.
    limitSocketBuffers(socket->connect_fd);
    // The count is taken here, under the limiter's lock, so that threads accepting
    // at once cannot together pass the limit. A connection over the limit is shut
    // down at once; the library then closes it.
    const auto peer = peerOf(connection);
    if (peer && !settings.trustedProxies.trusts(*peer)) {
        if (!limiter.tryOpen(*peer)) {
            log.count(ConnectionEnd::PerAddressLimit);
            closeAbortively(socket->connect_fd);
            ::shutdown(socket->connect_fd, SHUT_RDWR);
            return;
        }
        record->countedPeer = *peer;
    }
    watch.opened(record->watch, socket->connect_fd, ConnectionWatch::Clock::now());
}

void LookupServer::State::connectionClosed(void** socketContext)
{
    auto* record = static_cast<Connection*>(*socketContext);
    if (record == nullptr)
        return;
    watch.closed(record->watch);
    // The library closes the socket after this. Answers still unsent then (a
    // deadline or idle close of a caller that does not read) would keep the
    // socket and its buffers alive long after the service let go of it.
    if (record->socket >= 0 && hasUnsentBytes(record->socket))
        closeAbortively(record->socket);
    if (record->countedPeer)
        limiter.closed(*record->countedPeer);
    delete record;
    *socketContext = nullptr;
}

void LookupServer::State::requestCompleted(MHD_Connection* connection)
{
    if (Connection* record = connectionRecord(connection))
        watch.awaitNext(record->watch, ConnectionWatch::Clock::now());
}

void LookupServer::State::sweep()
{
    std::unique_lock lock(sweeperMutex);
    while (!sweeperWake.wait_for(lock, kSweepInterval, [this] { return stopping; })) {
        const auto now = ConnectionWatch::Clock::now();
        watch.closeOverdue(now, [this](bool partRequest) {
            log.count(ConnectionEnd::HeadDeadline);
            if (partRequest)
                log.expectLibraryReportOfOwnClose();
        });
        log.summarizeIfDue(now);
    }
}

// ---------------------------------------------------------------------------
// Start and stop.

void LookupServer::State::prepareRefusals()
{
    for (const Refusal refusal : kRefusals) {
        const std::string& page = refusalPage(refusal);
        // The page lives as long as the process, so the response may point at it.
        auto* response = MHD_create_response_from_buffer(page.size(), const_cast<char*>(page.data()),
                                                         MHD_RESPMEM_PERSISTENT);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kContentType);
        const RefusalAnswer& answer = refusalAnswer(refusal);
        if (!answer.allow.empty())
            MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, std::string(answer.allow).c_str());
        if (answer.closes)
            MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
        refusals[static_cast<std::size_t>(refusal)] = response;
    }
}

bool LookupServer::State::startDaemon(const sockaddr_storage& address, bool isV6)
{
    const unsigned threads = workerThreads(settings);
    const unsigned connectionLimit = std::max(settings.connectionLimit, threads);
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG;
    if (isV6)
        flags |= MHD_USE_IPv6;
    const auto intOption = [](MHD_OPTION option, std::intptr_t value) {
        return MHD_OptionItem{option, value, nullptr};
    };
    const auto pointerOption = [](MHD_OPTION option, auto* function, void* context) {
        return MHD_OptionItem{option, reinterpret_cast<std::intptr_t>(function), context};
    };
    std::vector<MHD_OptionItem> options = {
        pointerOption(MHD_OPTION_EXTERNAL_LOGGER, onLibraryMessage, this),
        MHD_OptionItem{MHD_OPTION_SOCK_ADDR, 0, const_cast<sockaddr_storage*>(&address)},
        intOption(MHD_OPTION_CONNECTION_LIMIT, connectionLimit),
        intOption(MHD_OPTION_CONNECTION_TIMEOUT, settings.timeoutSeconds),
        intOption(MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemoryLimit),
        intOption(MHD_OPTION_LISTEN_BACKLOG_SIZE, kListenBacklog),
        pointerOption(MHD_OPTION_NOTIFY_CONNECTION, onConnection, this),
        pointerOption(MHD_OPTION_NOTIFY_COMPLETED, onRequestDone, this),
    };
    // One thread is the library's own listening thread; a pool of one is refused
    // with a warning.
    if (threads > 1)
        options.push_back(intOption(MHD_OPTION_THREAD_POOL_SIZE, threads));
    options.push_back(MHD_OptionItem{MHD_OPTION_END, 0, nullptr});
    daemon = MHD_start_daemon(flags, settings.port, onAccept, this, onRequest, this, MHD_OPTION_ARRAY,
                              options.data(), MHD_OPTION_END);
    if (daemon == nullptr)
        return false;
    // Accepted sockets inherit the listening socket's buffer sizes, which sets the
    // receive window they offer from their first packet on.
    if (const auto* listening = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_LISTEN_FD))
        limitSocketBuffers(listening->listen_fd);
    return true;
}

void LookupServer::State::startSweeper()
{
    sweeper = std::thread([this] { sweep(); });
}

LookupServer::State::~State()
{
    if (sweeper.joinable()) {
        {
            std::lock_guard lock(sweeperMutex);
            stopping = true;
        }
        sweeperWake.notify_all();
        sweeper.join();
    }
    if (daemon != nullptr)
        MHD_stop_daemon(daemon);
    log.summarizeNow(ServerLog::Clock::now());
    for (auto* response : refusals) {
        if (response != nullptr)
            MHD_destroy_response(response);
    }
}

unsigned workerThreads(const ServerSettings& settings)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return settings.threads == 0 ? cores : settings.threads;
}

LookupServer::LookupServer() = default;

LookupServer::~LookupServer()
{
    stop();
}

Outcome<std::uint16_t> LookupServer::start(const ServerSettings& settings, const RegionDatabase* database)
{
    stop();
    sockaddr_storage address;
    bool isV6 = false;
    if (!toSockaddr(settings.listenAddress, settings.port, address, isV6))
        return Failure{"not a numeric IPv4 or IPv6 address: " + settings.listenAddress};

    auto state = std::make_unique<State>(settings, database);
    state->prepareRefusals();
    if (!state->startDaemon(address, isV6))
        return Failure{"cannot listen on " + settings.listenAddress + " port " +
                       std::to_string(settings.port) + " (address in use, not local, or not permitted)"};
    state->startSweeper();
    m_state = std::move(state);
    return port();
}

std::uint16_t LookupServer::port() const
{
    if (!m_state)
        return 0;
    const auto* info = MHD_get_daemon_info(m_state->daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info == nullptr ? 0 : info->port;
}

void LookupServer::stop()
{
    m_state.reset();
}

} // namespace morvale::lookupd
