#include "net/http_read_file.h"

#include "net/body_length.h"
#include "net/internet_client.h"
#include "net/read_chunk_size.h"
#include "net/wininet/body_calls.h"
#include "net/wininet/parsed_url.h"

#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace morvale {
namespace {

// The one header line the request adds of its own, with the empty line that ends
// the header block; its length is passed as it stands (15 bytes).
constexpr char kAcceptHeader[] = "Accept: */*\r\n\r\n";
// Every page comes from the server and none is kept in the cache.
constexpr DWORD kHttpFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
constexpr DWORD kHttpsFlags = kHttpFlags | INTERNET_FLAG_SECURE;
// The window is frozen while a fetch runs, so a silent host must not hold it long.
constexpr DWORD kConnectTimeoutMs = 5000;
// Upper bound on a whole fetch, for servers that accept and then stall or send a
// byte now and then.
constexpr DWORD kTotalTimeoutMs = 10000;
// Longest single wait for the answer or a piece of the body: what the longest
// connect leaves of the fetch's time.
constexpr DWORD kReceiveTimeoutMs = kTotalTimeoutMs - kConnectTimeoutMs;

struct HandleCloser {
    void operator()(void* handle) const { InternetCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

using Clock = std::chrono::steady_clock;

void setTimeout(HINTERNET handle, DWORD option, DWORD milliseconds)
{
    InternetSetOptionA(handle, option, &milliseconds, sizeof milliseconds);
}

// True while one more wait of the longest kind still ends within the fetch's time.
bool timeForOneMoreWait(Clock::time_point start)
{
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return spent + kReceiveTimeoutMs <= kTotalTimeoutMs;
}

// The response's Content-Length text, when it has one that fits the buffer.
std::optional<std::string> contentLength(HINTERNET request)
{
    char buffer[kContentLengthBufferBytes];
    DWORD length = sizeof buffer;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, buffer, &length, nullptr) ||
        length >= sizeof buffer)
        return std::nullopt;
    return std::string(buffer, length);
}

// Where the response says its body ends: its Content-Length, on a response not
// sent in chunks (whose last chunk ends it instead). Bytes behind that end are not
// the page's; Wine's WinINet hands them over when they came in with the rest, so
// the fetch stops there itself.
std::optional<std::size_t> announcedLength(HINTERNET request, const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    DWORD size = 0;
    if (HttpQueryInfoA(request, HTTP_QUERY_TRANSFER_ENCODING, nullptr, &size, nullptr) ||
        GetLastError() != ERROR_HTTP_HEADER_NOT_FOUND)
        return std::nullopt;
    return announcedBodyLength(text);
}

// Reads the body into `body` until its end, a failed read, kMaxBodyBytes or the
// fetch's time, whichever comes first.
void readBody(HINTERNET request, Clock::time_point start, std::string& body)
{
    const std::optional<std::string> length = contentLength(request);
    const std::size_t chunk = readChunkSize(length);
    const std::optional<std::size_t> announced = announcedLength(request, length);
    const std::size_t limit = keptBodyBytes(announced);
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[chunk]);
    if (!buffer)
        return;
    const BodyCalls calls = bodyCalls();
    while (body.size() < limit) {
        // A read waits until its buffer is full, and when it fails the bytes it had
        // are lost. So the fetch first waits (within the receive time-out) until
        // some bytes are at hand and asks for no more than those: a stalled body
        // keeps what arrived, and a dripping one ends in time.
        if (!timeForOneMoreWait(start))
            return;
        DWORD available = 0;
        if (!calls.queryDataAvailable(request, &available, 0, 0) || available == 0)
            return;
        const DWORD wanted = available < chunk ? available : static_cast<DWORD>(chunk);
        DWORD got = 0;
        if (!calls.readFile(request, buffer.get(), wanted, &got) || got == 0)
            return;
        const std::size_t room = limit - body.size();
        body.append(buffer.get(), got < room ? got : room);
    }
}

} // namespace

Bytes httpReadFile(const Text& url)
{
    if (url.empty())
        return Bytes();
    std::string body;
    try {
        const Clock::time_point start = Clock::now();
        const std::optional<ParsedUrl> parsed = parseUrl(url);
        if (!parsed || (parsed->scheme != INTERNET_SCHEME_HTTP && parsed->scheme != INTERNET_SCHEME_HTTPS))
            return Bytes();
        const DWORD flags = parsed->scheme == INTERNET_SCHEME_HTTPS ? kHttpsFlags : kHttpFlags;

        HINTERNET client = InternetClient::process().handle();
        if (client == nullptr)
            return Bytes();
        const Handle connection(InternetConnectA(client, parsed->host.c_str(), parsed->port,
                                                 parsed->userName.c_str(), parsed->password.c_str(),
                                                 INTERNET_SERVICE_HTTP, 0, 0));
        if (!connection)
            return Bytes();

        // The client started direct; from here on it follows the machine's proxy
        // configuration, with no proxy credentials of our own.
        INTERNET_PROXY_INFO proxy{INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr};
        InternetSetOptionA(client, INTERNET_OPTION_PROXY, &proxy, sizeof proxy);
        char empty[] = "";
        InternetSetOptionA(connection.get(), INTERNET_OPTION_PROXY_USERNAME, empty, sizeof empty);
        InternetSetOptionA(connection.get(), INTERNET_OPTION_PROXY_PASSWORD, empty, sizeof empty);

        // The time-outs go on the connection handle, whose request takes them over
        // when it is sent. Wine ignores time-outs set on the client handle, and
        // those set on the request handle once it is sent; it does not honour the
        // connect time-out at all (an attempt that is never answered waits for the
        // system's own limit there). What it honours is the send and receive
        // time-out set here, which readBody builds the fetch's time limit on.
        setTimeout(connection.get(), INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs);
        setTimeout(connection.get(), INTERNET_OPTION_SEND_TIMEOUT, kReceiveTimeoutMs);
        setTimeout(connection.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveTimeoutMs);

        const char* acceptTypes[] = {"*/*", nullptr};
        const Handle request(HttpOpenRequestA(connection.get(), "GET", parsed->target.c_str(), "HTTP/1.0",
                                              nullptr, acceptTypes, flags, 0));
        if (!request)
            return Bytes();
        if (!HttpSendRequestA(request.get(), kAcceptHeader, sizeof kAcceptHeader - 1, nullptr, 0))
            return Bytes();
        readBody(request.get(), start, body);
    } catch (const std::exception&) {
        // Out of memory while the body grew: the bytes kept so far are the answer.
        // The handles were closed on the way out, the request first.
    }
    return Bytes(std::move(body));
}

} // namespace morvale
