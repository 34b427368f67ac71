#include "net/internet_client.h"

#include "net/fetch_policy.h"
#include "net/wininet/wininet_library.h"

#include <windows.h>
#include <wininet.h>

namespace morvale {

InternetClient::Handle createClientHandle()
{
    // Direct access and no flags: no proxy of its own, and every call blocks until
    // it is done, with no status callback.
    return winInet().open(fetch::kUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
}

void closeClientHandle(InternetClient::Handle handle)
{
    winInet().closeHandle(handle);
}

} // namespace morvale
