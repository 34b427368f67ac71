#include "net/internet_client.h"

#include <windows.h>
#include <wininet.h>

namespace morvale {
namespace {

// The agent text the lookup pages are written for.
constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

} // namespace

InternetClient::Handle createClientHandle()
{
    // Direct access and no flags: no proxy of its own, and every call blocks until
    // it is done, with no status callback.
    return InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
}

void closeClientHandle(InternetClient::Handle handle)
{
    InternetCloseHandle(handle);
}

} // namespace morvale
