#include "net/internet_client.h"

#include "net/curl/curl_library.h"
#include "net/fetch_policy.h"

namespace morvale {
namespace {

// Nothing but plain and secure HTTP is ever fetched, also not through a redirect.
constexpr const char* kProtocols = "http,https";

} // namespace

InternetClient::Handle createClientHandle()
{
    const CurlLibrary* const library = curlLibrary();
    if (library == nullptr)
        return nullptr;
    const auto setopt = library->easySetopt;
    CURL* curl = library->easyInit();
    if (curl == nullptr)
        return nullptr;
    const bool configured =
        setopt(curl, CURLOPT_USERAGENT, fetch::kUserAgent) == CURLE_OK &&
        setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)) == CURLE_OK &&
        setopt(curl, CURLOPT_PROTOCOLS_STR, kProtocols) == CURLE_OK &&
        setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols) == CURLE_OK &&
        setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(fetch::kMaxRedirects)) == CURLE_OK &&
        setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(fetch::kConnectTimeout.count())) ==
            CURLE_OK &&
        setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(fetch::kTotalTimeout.count())) == CURLE_OK &&
        setopt(curl, CURLOPT_IPRESOLVE, fetch::kIPv4Only ? CURL_IPRESOLVE_V4 : CURL_IPRESOLVE_WHATEVER) ==
            CURLE_OK &&
        // One connection per fetch, closed when the fetch ends.
        setopt(curl, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK &&
        // libcurl refuses a response whose Content-Length is not a number, losing a
        // body that is there; httpReadFile ends the body at a well-formed length itself.
        setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L) == CURLE_OK &&
        setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    if (!configured) {
        library->easyCleanup(curl);
        return nullptr;
    }
    return curl;
}

void closeClientHandle(InternetClient::Handle handle)
{
    // A handle exists only where the library was loaded to make it.
    curlLibrary()->easyCleanup(handle);
}

} // namespace morvale
