#include "lookup_server.h"

#include "address_limiter.h"
#include "caller_address.h"
#include "pages.h"
#include "place.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <thread>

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

constexpr const char* kContentType = "text/html; charset=GBK";

void logToStderr(void*, const char* format, va_list arguments)
{
    std::fputs("morvale-lookupd: ", stderr);
    std::vfprintf(stderr, format, arguments);
    const std::size_t length = std::strlen(format);
    if (length == 0 || format[length - 1] != '\n')
        std::fputc('\n', stderr);
}

struct HeaderScan {
    std::size_t bytes = 0;
    std::string forwardedFor;
};

MHD_Result scanHeader(void* context, MHD_ValueKind, const char* key, const char* value)
{
    auto& scan = *static_cast<HeaderScan*>(context);
    const std::size_t valueLength = value == nullptr ? 0 : std::strlen(value);
    // Name, ": ", value and CRLF as the caller sent them (near enough).
    scan.bytes += std::strlen(key) + valueLength + 4;
    if (value != nullptr && strcasecmp(key, "X-Forwarded-For") == 0) {
        // Several fields of one name are one comma-separated list, in order.
        if (!scan.forwardedFor.empty())
            scan.forwardedFor += ',';
        scan.forwardedFor.append(value, valueLength);
    }
    return MHD_YES;
}

MHD_Response* makeFixedResponse(const std::string& body)
{
    // The body strings live as long as the process (function-local statics).
    auto* response = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()),
                                                      MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kContentType);
    return response;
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

} // namespace

struct LookupServer::State {
    explicit State(const ServerSettings& serverSettings, const RegionDatabase* regionDatabase)
        : settings(serverSettings), database(regionDatabase), limiter(serverSettings.perAddressLimit)
    {
    }
    ~State()
    {
        if (daemon != nullptr)
            MHD_stop_daemon(daemon);
        for (auto* response : {notFound, methodNotAllowed, bodyNotAccepted, headersTooLarge}) {
            if (response != nullptr)
                MHD_destroy_response(response);
        }
    }

    MHD_Result answer(MHD_Connection* connection, const char* url, const char* method, std::size_t uploadSize,
                      void*& requestContext);
    MHD_Result queueFixed(MHD_Connection* connection, unsigned status, MHD_Response* response)
    {
        return MHD_queue_response(connection, status, response);
    }

    ServerSettings settings;
    const RegionDatabase* database;
    AddressLimiter limiter;
    MHD_Daemon* daemon = nullptr;
    MHD_Response* notFound = nullptr;
    MHD_Response* methodNotAllowed = nullptr;
    MHD_Response* bodyNotAccepted = nullptr;
    MHD_Response* headersTooLarge = nullptr;
};

MHD_Result LookupServer::State::answer(MHD_Connection* connection, const char* url, const char* method,
                                      std::size_t uploadSize, void*& requestContext)
{
    // The library calls twice for a request without a body: once when the head has
    // arrived, once when the (empty) body is complete. Refusals that concern a body
    // are answered at the first call, so no body is ever read; the library then
    // closes the connection. Everything else waits for the second call, which
    // keeps the connection open for the next request.
    if (requestContext == nullptr) {
        static int headSeen;
        requestContext = &headSeen;
        if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0)
            return queueFixed(connection, MHD_HTTP_METHOD_NOT_ALLOWED, methodNotAllowed);
        const char* contentLength =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        const bool declaresBody = (contentLength != nullptr && std::strcmp(contentLength, "0") != 0) ||
                                  MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                              MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr;
        if (declaresBody)
            return queueFixed(connection, MHD_HTTP_CONTENT_TOO_LARGE, bodyNotAccepted);
        return MHD_YES;
    }
    if (uploadSize != 0)
        return MHD_NO; // a body nobody announced; drop the connection

    HeaderScan headers;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, scanHeader, &headers);
    if (headers.bytes > kMaxHeaderBytes)
        return queueFixed(connection, MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, headersTooLarge);

    const auto page = pageForPath(url);
    if (!page)
        return queueFixed(connection, MHD_HTTP_NOT_FOUND, notFound);

    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    const auto peer = addressOfSockaddr(info == nullptr ? nullptr : info->client_addr);
    if (!peer)
        return MHD_NO; // not a TCP/IP peer; nothing sensible to show
    const char* realIp = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Real-IP");
    const IpAddress caller =
        callerAddress(*peer, settings.trustedProxies, headers.forwardedFor, realIp == nullptr ? "" : realIp);

    const std::string body = renderPage(*page, Text(formatIpAddress(caller)), placeOf(caller, database));
    auto* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kContentType);
    // Every answer names one caller; no cache may hand it to another.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}

namespace {

MHD_Result onRequest(void* context, MHD_Connection* connection, const char* url, const char* method,
                     const char*, const char*, size_t* uploadSize, void** requestContext)
{
    return static_cast<LookupServer::State*>(context)->answer(connection, url, method, *uploadSize,
                                                               *requestContext);
}

} // namespace

LookupServer::LookupServer() = default;

LookupServer::~LookupServer()
{
    stop();
}

bool LookupServer::start(const ServerSettings& settings, const RegionDatabase* database, std::string& error)
{
    stop();
    auto state = std::make_unique<State>(settings, database);

    sockaddr_storage address;
    bool isV6 = false;
    if (!toSockaddr(settings.listenAddress, settings.port, address, isV6)) {
        error = "not a numeric IPv4 or IPv6 address: " + settings.listenAddress;
        return false;
    }

    state->notFound = makeFixedResponse(notFoundPage());
    state->methodNotAllowed = makeFixedResponse(methodNotAllowedPage());
    MHD_add_response_header(state->methodNotAllowed, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    state->bodyNotAccepted = makeFixedResponse(bodyNotAcceptedPage());
    state->headersTooLarge = makeFixedResponse(headersTooLargePage());

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = settings.threads == 0 ? cores : settings.threads;
    const unsigned connectionLimit = std::max(settings.connectionLimit, threads);

    const MHD_AcceptPolicyCallback admit = [](void* context, const sockaddr* peer, socklen_t) -> MHD_Result {
        auto* self = static_cast<State*>(context);
        const auto caller = addressOfSockaddr(peer);
        if (!caller)
            return MHD_NO;
        // Our own reverse proxies carry many callers over their connections.
        if (self->settings.trustedProxies.trusts(*caller))
            return MHD_YES;
        return self->limiter.admits(*caller) ? MHD_YES : MHD_NO;
    };
    // The count is taken when a connection starts, under the limiter's lock, so
    // that threads accepting at once cannot together pass the limit. A connection
    // over the limit is shut down at once; the library then closes it.
    const MHD_NotifyConnectionCallback track = [](void* context, MHD_Connection* connection, void** socketContext,
                                                  MHD_ConnectionNotificationCode code) {
        auto* self = static_cast<State*>(context);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            const auto peer = addressOfSockaddr(info == nullptr ? nullptr : info->client_addr);
            if (!peer || self->settings.trustedProxies.trusts(*peer))
                return;
            if (self->limiter.tryOpen(*peer)) {
                *socketContext = new IpAddress(*peer);
                return;
            }
            const auto* socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            if (socket != nullptr)
                ::shutdown(socket->connect_fd, SHUT_RDWR);
        } else if (code == MHD_CONNECTION_NOTIFY_CLOSED && *socketContext != nullptr) {
            auto* peer = static_cast<IpAddress*>(*socketContext);
            self->limiter.closed(*peer);
            delete peer;
            *socketContext = nullptr;
        }
    };

    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG;
    if (isV6)
        flags |= MHD_USE_IPv6;
    state->daemon = MHD_start_daemon(
        flags, settings.port, admit, state.get(), onRequest, state.get(),                          //
        MHD_OPTION_EXTERNAL_LOGGER, logToStderr, nullptr,                                          //
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),                               //
        MHD_OPTION_THREAD_POOL_SIZE, threads,                                                      //
        MHD_OPTION_CONNECTION_LIMIT, connectionLimit,                                              //
        MHD_OPTION_CONNECTION_TIMEOUT, settings.timeoutSeconds,                                    //
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemoryLimit,                                //
        MHD_OPTION_LISTEN_BACKLOG_SIZE, kListenBacklog,                                            //
        MHD_OPTION_NOTIFY_CONNECTION, track, state.get(),                                          //
        MHD_OPTION_END);
    if (state->daemon == nullptr) {
        error = "cannot listen on " + settings.listenAddress + " port " + std::to_string(settings.port) +
                " (address in use, not local, or not permitted)";
        return false;
    }
    m_state = std::move(state);
    return true;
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
