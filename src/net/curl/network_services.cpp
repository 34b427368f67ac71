#include "net/network_services.h"

#include "net/internet_client.h"
#include "text/services.h"

#include <curl/curl.h>

namespace morvale {

void initNetworkServices()
{
    // A failure here is not fatal: curl_easy_init retries the global set-up, and a
    // fetch that still cannot get a handle simply returns empty bytes.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    registerServiceRelease(&releaseNetworkServices);
}

void releaseNetworkServices()
{
    // The client handle must go before the library it belongs to.
    releaseInternetClient();
    curl_global_cleanup();
}

} // namespace morvale
