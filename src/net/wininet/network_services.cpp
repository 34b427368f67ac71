#include "net/network_services.h"

#include "net/internet_client.h"
#include "text/services.h"

namespace morvale {

void initNetworkServices()
{
    // WinINet needs no set-up of its own; the client handle is made by the first
    // fetch. Registering here keeps the release order the same as on every platform.
    registerServiceRelease(&releaseNetworkServices);
}

void releaseNetworkServices()
{
    releaseInternetClient();
}

} // namespace morvale
