#include "net/http_read_file.h"

#include "net/body_length.h"
#include "net/curl/curl_library.h"
#include "net/curl/parsed_url.h"
#include "net/fetch_policy.h"
#include "net/internet_client.h"
#include "net/read_chunk_size.h"
#include "text/ascii.h"

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace morvale {
namespace {

// The response header lines the fetch reads, compared without case.
constexpr std::string_view kStatusLineStart = "http/";
constexpr std::string_view kContentLengthField = "content-length:";
constexpr std::string_view kTransferEncodingField = "transfer-encoding:";
constexpr std::string_view kChunkedCoding = "chunked";
constexpr std::string_view kLocationField = "location:";

// Both are made only by the loaded library.
struct EasyDeleter {
    void operator()(CURL* curl) const { curlLibrary()->easyCleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curlLibrary()->slistFreeAll(list); }
};

// What one exchange gathers; lives for one fetch only.
struct Exchange {
    std::string body;
    std::optional<std::string> contentLength; // header text of the response being received
    bool chunked = false;                     // its body comes in chunks
    bool redirectStatus = false;              // its status is of the redirect class
    bool redirect = false;                    // it sends the fetch elsewhere
    bool sized = false;                       // the body buffer was reserved
};

// True for a status line ("HTTP/1.1 302 Found") of the redirect class.
bool isRedirectStatus(std::string_view line)
{
    const std::size_t space = line.find(' ');
    return space != std::string_view::npos && space + 1 < line.size() && line[space + 1] == '3';
}

// The header value without the blanks around it and the line end.
std::string_view headerValue(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto& exchange = *static_cast<Exchange*>(user);
    const std::string_view line(data, size * count);
    try {
        // Each response of a redirect chain starts afresh with its status line.
        if (startsWithNoCase(line, kStatusLineStart)) {
            exchange.contentLength.reset();
            exchange.chunked = false;
            exchange.redirectStatus = isRedirectStatus(line);
            exchange.redirect = false;
        } else if (headerValue(line).empty()) {
            // The head's end. A page that announces an empty body is whole now,
            // also where the server keeps the connection open behind it (libcurl,
            // told to ignore lengths, would wait for the close).
            if (!exchange.chunked && !exchange.redirect && announcedBodyLength(exchange.contentLength) == 0)
                return 0;
        } else if (startsWithNoCase(line, kLocationField)) {
            // A Location beside a status of another class (201, say) sends the
            // fetch nowhere; libcurl follows only a redirect's.
            exchange.redirect = exchange.redirectStatus;
        } else if (startsWithNoCase(line, kContentLengthField)) {
            exchange.contentLength = std::string(headerValue(line.substr(kContentLengthField.size())));
        } else if (startsWithNoCase(line, kTransferEncodingField)) {
            // The chunks end the body, whatever the length says.
            exchange.chunked = containsNoCase(line.substr(kTransferEncodingField.size()), kChunkedCoding);
        }
    } catch (const std::bad_alloc&) {
        exchange.contentLength.reset();
    }
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto& exchange = *static_cast<Exchange*>(user);
    const std::size_t arrived = size * count;
    try {
        if (!exchange.sized) {
            exchange.sized = true;
            exchange.body.reserve(readChunkSize(exchange.contentLength));
        }
        const std::optional<std::size_t> announced =
            exchange.chunked ? std::nullopt : announcedBodyLength(exchange.contentLength);
        const std::size_t limit = keptBodyBytes(announced);
        const std::size_t room = limit - exchange.body.size();
        const std::size_t taken = arrived < room ? arrived : room;
        exchange.body.append(data, taken);
        // Taking less than arrived ends the transfer, and so does the announced end
        // (the server may keep the connection open); the body so far is the result.
        return taken < arrived || (announced && exchange.body.size() == *announced) ? 0 : arrived;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

} // namespace

Bytes httpReadFile(const Text& url)
{
    if (url.empty())
        return Bytes();
    const std::optional<ParsedUrl> parsed = parseUrl(url);
    if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https"))
        return Bytes();

    // parseUrl has loaded the library.
    const CurlLibrary& library = *curlLibrary();
    CURL* client = InternetClient::process().handle();
    if (client == nullptr)
        return Bytes();
    const std::unique_ptr<CURL, EasyDeleter> request(library.easyDuphandle(client));
    const std::unique_ptr<curl_slist, SlistDeleter> headers(
        library.slistAppend(nullptr, fetch::kAcceptHeader));
    if (!request || !headers)
        return Bytes();

    Exchange exchange;
    CURL* curl = request.get();
    const bool ready = library.easySetopt(curl, CURLOPT_CURLU, parsed->request.get()) == CURLE_OK &&
                       library.easySetopt(curl, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
                       library.easySetopt(curl, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
                       library.easySetopt(curl, CURLOPT_HEADERFUNCTION, &onHeader) == CURLE_OK &&
                       library.easySetopt(curl, CURLOPT_HEADERDATA, &exchange) == CURLE_OK &&
                       library.easySetopt(curl, CURLOPT_WRITEFUNCTION, &onBody) == CURLE_OK &&
                       library.easySetopt(curl, CURLOPT_WRITEDATA, &exchange) == CURLE_OK;
    if (!ready)
        return Bytes();

    // Whatever the outcome (error status, broken connection, time-out, the cap),
    // the bytes received so far are the answer.
    library.easyPerform(curl);
    return Bytes(std::move(exchange.body));
}

} // namespace morvale
