#include "net/network_services.h"

#include "net/curl/curl_library.h"
#include "net/internet_client.h"
#include "text/services.h"

namespace morvale {

void initNetworkServices()
{
    // libcurl itself is loaded and set up by the first fetch, so that a window
    // that never fetches never pays for it; only its release is arranged now.
    registerServiceRelease(&releaseNetworkServices);
}

void releaseNetworkServices()
{
    // The client handle must go before the library it belongs to.
    releaseInternetClient();
    releaseCurlLibrary();
}

} // namespace morvale
