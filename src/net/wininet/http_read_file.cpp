#include "net/http_read_file.h"

#include "net/body_length.h"
#include "net/fetch_policy.h"
#include "net/internet_client.h"
#include "net/read_chunk_size.h"
#include "net/wininet/exchange_calls.h"
#include "net/wininet/ipv4_server.h"
#include "net/wininet/parsed_url.h"
#include "net/wininet/wininet_library.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>

// A WinINet call that waits for the network cannot be given a deadline: its
// time-outs count from the last byte, so a host that sends a byte now and then
// holds it for ever, and Wine honours them only when set before the request is
// sent. So the exchange runs on a thread of its own while the caller waits for it
// until the fetch's deadline. At the deadline the caller takes the bytes that
// arrived and returns; the exchange, left to itself, keeps nothing more and ends
// at its next step: its waiting call returns with the next byte or at the
// receive time-out, and it then closes its handles and makes no further call.
// The caller never closes the exchange's handles itself, though that would end a
// waiting call sooner on Windows (Wine ignores it): the exchange may be just about
// to make a call on one, and a closed handle's value is soon another handle's
// (Wine gives the lowest free value out again at once), so the call would land on
// a later fetch's handle.

namespace morvale {
namespace {

// Every page comes from the server and none is kept in the cache. Redirects are
// followed by the fetch itself, so that their number is bounded on every WinINet
// (Wine's follows a redirect to the same URL without end).
constexpr DWORD kHttpFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;
constexpr DWORD kHttpsFlags = kHttpFlags | INTERNET_FLAG_SECURE;
// How long one wait for a piece of the answer may last. The deadline ends the
// fetch before that; this only bounds how long an abandoned exchange lingers.
constexpr DWORD kReceiveTimeoutMs = static_cast<DWORD>(fetch::kTotalTimeout.count());
// A status of the redirect class that names no new page.
constexpr DWORD kNotModified = 304;

using Clock = std::chrono::steady_clock;

// What the caller and the exchange share. The exchange appends to `body`; once
// `abandoned` is set it keeps nothing more and makes no further call.
struct SharedFetch {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    std::string body;

    // False once the caller gave up.
    bool live()
    {
        const std::lock_guard lock(mutex);
        return !abandoned;
    }
};

// A connection or request handle of the exchange, closed by the exchange alone.
struct HandleCloser {
    void operator()(void* handle) const { winInet().closeHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

void setDword(HINTERNET handle, DWORD option, DWORD value)
{
    winInet().setOption(handle, option, &value, sizeof value);
}

// True when the client's requests go through a proxy, which then chooses the
// address it reaches the host at.
bool throughProxy(HINTERNET client)
{
    DWORD size = 0;
    winInet().queryOption(client, INTERNET_OPTION_PROXY, nullptr, &size);
    if (size < sizeof(INTERNET_PROXY_INFO))
        return false;
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer || !winInet().queryOption(client, INTERNET_OPTION_PROXY, buffer.get(), &size))
        return false;
    INTERNET_PROXY_INFO info;
    std::memcpy(&info, buffer.get(), sizeof info);
    return info.dwAccessType == INTERNET_OPEN_TYPE_PROXY;
}

// The server to connect to for `url`: an IPv4 address of its host, or the host
// itself where the choice is not ours (a proxy's, or TLS's, whose certificate
// names the host). nullopt when the host has no IPv4 address.
std::optional<std::string> serverFor(const ParsedUrl& url, HINTERNET client)
{
    if (!fetch::kIPv4Only || url.scheme == INTERNET_SCHEME_HTTPS || throughProxy(client))
        return url.host;
    return ipv4AddressOf(url.host);
}

// The response's Content-Length text, when it has one that fits the buffer.
std::optional<std::string> contentLength(HINTERNET request)
{
    char buffer[kContentLengthBufferBytes];
    DWORD length = sizeof buffer;
    if (!winInet().queryInfo(request, HTTP_QUERY_CONTENT_LENGTH, buffer, &length, nullptr) ||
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
    if (winInet().queryInfo(request, HTTP_QUERY_TRANSFER_ENCODING, nullptr, &size, nullptr) ||
        GetLastError() != ERROR_HTTP_HEADER_NOT_FOUND)
        return std::nullopt;
    return announcedBodyLength(text);
}

// True for a byte that no URL holds as it stands: a control byte, which a URL
// text would otherwise lose on its way through WinINet (it drops tabs and line
// ends, fetching a page nobody named).
bool isControlByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// `location` made absolute against `base`. A reference that is only a query
// keeps the base's path, as references are resolved today (InternetCombineUrlA
// follows the older rule that drops the path's last segment).
std::optional<std::string> resolvedLocation(const std::string& base, const std::string& location)
{
    if (location.front() == '?')
        return base.substr(0, base.find_first_of("?#")) + location;
    DWORD combinedSize = 0;
    winInet().combineUrl(base.c_str(), location.c_str(), nullptr, &combinedSize, ICU_NO_ENCODE);
    if (combinedSize == 0)
        return std::nullopt;
    std::string combined(combinedSize + 1, '\0');
    combinedSize = static_cast<DWORD>(combined.size());
    if (!winInet().combineUrl(base.c_str(), location.c_str(), combined.data(), &combinedSize, ICU_NO_ENCODE))
        return std::nullopt;
    combined.resize(combinedSize);
    return combined;
}

// What a redirect answer makes of the fetch: nullopt when the answer is the page
// itself (no redirect status, or one without a place to go); otherwise the URL
// to ask next, made absolute against `base`, or the empty text when the place
// given cannot be asked for, which ends the fetch without a page.
std::optional<std::string> redirectTarget(HINTERNET request, const std::string& base)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!winInet().queryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                             nullptr) ||
        status < 300 || status > 399 || status == kNotModified)
        return std::nullopt;
    size = 0;
    winInet().queryInfo(request, HTTP_QUERY_LOCATION, nullptr, &size, nullptr);
    if (size == 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return std::nullopt;
    std::string location(size, '\0');
    if (!winInet().queryInfo(request, HTTP_QUERY_LOCATION, location.data(), &size, nullptr))
        return std::nullopt;
    location.resize(size);
    const std::size_t first = location.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt; // an empty Location names no place
    location = location.substr(first, location.find_last_not_of(" \t") + 1 - first);
    if (std::any_of(location.begin(), location.end(), &isControlByte))
        return std::string();
    return resolvedLocation(base, location).value_or(std::string());
}

// Reads the body until its end, a failed read, kMaxBodyBytes or the caller's
// deadline, keeping every piece in `shared` as soon as it is read.
void readBody(SharedFetch& shared, HINTERNET request)
{
    const std::optional<std::string> length = contentLength(request);
    const std::size_t chunk = readChunkSize(length);
    const std::size_t limit = keptBodyBytes(announcedLength(request, length));
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[chunk]);
    if (!buffer)
        return;
    const ExchangeCalls calls = exchangeCalls();
    for (;;) {
        {
            // A body that has all it announced is whole, also where the server
            // keeps the connection open behind it.
            const std::lock_guard lock(shared.mutex);
            if (shared.abandoned || shared.body.size() >= limit)
                return;
        }
        // A read waits until its buffer is full, and when it fails the bytes it had
        // are lost. So the exchange first waits until some bytes are at hand and
        // asks for no more than those: every byte that arrives is kept at once.
        DWORD available = 0;
        if (!calls.queryDataAvailable(request, &available, 0, 0) || available == 0)
            return;
        const DWORD wanted = available < chunk ? available : static_cast<DWORD>(chunk);
        DWORD got = 0;
        if (!calls.readFile(request, buffer.get(), wanted, &got) || got == 0)
            return;
        const std::lock_guard lock(shared.mutex);
        if (shared.abandoned)
            return;
        const std::size_t room = limit - shared.body.size();
        shared.body.append(buffer.get(), got < room ? got : room);
    }
}

// One request of the fetch: connects, sends and either reads the page into
// `shared` or gives the URL a redirect names. nullopt when the fetch ends here.
// Its handles are closed when it returns, the request first.
std::optional<std::string> exchangeOnce(SharedFetch& shared, HINTERNET client, const ParsedUrl& url)
{
    if (!shared.live())
        return std::nullopt;
    // The client started direct; from here on it follows the machine's proxy
    // configuration, with no proxy credentials of our own.
    INTERNET_PROXY_INFO proxy{INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr};
    winInet().setOption(client, INTERNET_OPTION_PROXY, &proxy, sizeof proxy);
    const std::optional<std::string> server = serverFor(url, client);
    if (!server || !shared.live())
        return std::nullopt;

    const ExchangeCalls calls = exchangeCalls();
    const OwnedHandle connection(calls.connect(client, server->c_str(), url.port, url.userName.c_str(),
                                               url.password.c_str(), INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        return std::nullopt;
    char empty[] = "";
    winInet().setOption(connection.get(), INTERNET_OPTION_PROXY_USERNAME, empty, sizeof empty);
    winInet().setOption(connection.get(), INTERNET_OPTION_PROXY_PASSWORD, empty, sizeof empty);
    // The time-outs go on the connection handle, whose request takes them over
    // when it is sent: Wine ignores those set on the client handle, and those set
    // on the request once it is sent, and does not honour the connect time-out.
    setDword(connection.get(), INTERNET_OPTION_CONNECT_TIMEOUT,
             static_cast<DWORD>(fetch::kConnectTimeout.count()));
    setDword(connection.get(), INTERNET_OPTION_SEND_TIMEOUT, kReceiveTimeoutMs);
    setDword(connection.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveTimeoutMs);

    const char* acceptTypes[] = {fetch::kAcceptAny, nullptr};
    const DWORD flags = url.scheme == INTERNET_SCHEME_HTTPS ? kHttpsFlags : kHttpFlags;
    const OwnedHandle request(winInet().openRequest(connection.get(), "GET", url.target.c_str(),
                                                    fetch::kHttpVersion, nullptr, acceptTypes, flags, 0));
    if (!request)
        return std::nullopt;
    if (*server != url.host) {
        // Connected to an address: the Host line still names the host as written,
        // in the place and form WinINet gives it.
        const std::string line = "Host: " + hostFieldOf(url) + "\r\n";
        if (!winInet().addRequestHeaders(request.get(), line.c_str(), static_cast<DWORD>(line.size()),
                                         HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
            return std::nullopt;
    }
    // The one header line of the request's own, with the empty line that ends the
    // header block; its length is passed as it stands (15 bytes). Made here rather
    // than once per process: an abandoned exchange may still send while the
    // process ends and its static objects are destroyed.
    const std::string headers = std::string(fetch::kAcceptHeader) + "\r\n\r\n";
    if (!shared.live() ||
        !winInet().sendRequest(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()), nullptr,
                               0) ||
        !shared.live())
        return std::nullopt;
    if (std::optional<std::string> next = redirectTarget(request.get(), url.canonical))
        return next;
    readBody(shared, request.get());
    return std::nullopt;
}

// The whole exchange: the first request and the redirects it leads to.
void exchange(const std::shared_ptr<SharedFetch>& shared, HINTERNET client, ParsedUrl url)
{
    try {
        for (int redirects = 0;; ++redirects) {
            const std::optional<std::string> next = exchangeOnce(*shared, client, url);
            // Like a loop, a chain longer than the limit gives no page at all.
            if (!next || redirects == fetch::kMaxRedirects)
                break;
            std::optional<ParsedUrl> nextUrl = crackUrl(*next);
            if (!nextUrl || !nextUrl->isWeb())
                break;
            url = std::move(*nextUrl);
        }
    } catch (const std::exception&) {
        // Out of memory while the body grew: the bytes kept so far are the answer.
    }
    const std::lock_guard lock(shared->mutex);
    shared->done = true;
    shared->finished.notify_all();
}

} // namespace

Bytes httpReadFile(const Text& url)
{
    if (url.empty())
        return Bytes();
    try {
        const Clock::time_point deadline = Clock::now() + fetch::kTotalTimeout;
        std::optional<ParsedUrl> parsed = parseUrl(url);
        if (!parsed || !parsed->isWeb())
            return Bytes();
        HINTERNET client = InternetClient::process().handle();
        if (client == nullptr)
            return Bytes();

        const auto shared = std::make_shared<SharedFetch>();
        std::thread worker(&exchange, shared, client, std::move(*parsed));
        std::unique_lock lock(shared->mutex);
        if (shared->finished.wait_until(lock, deadline, [&] { return shared->done; })) {
            lock.unlock();
            worker.join();
            return Bytes(std::move(shared->body));
        }
        // The deadline: nothing more is kept. The exchange ends by itself and
        // closes its own handles.
        shared->abandoned = true;
        std::string body = std::move(shared->body);
        lock.unlock();
        worker.detach();
        return Bytes(std::move(body));
    } catch (const std::exception&) {
        // No memory or no thread for the exchange: nothing was fetched.
        return Bytes();
    }
}

} // namespace morvale
