#include "host/online.h"

#include "host/netlink/dial_up_link.h"
#include "host/netlink/network_snapshot.h"

namespace morvale {

bool isOnline()
{
    // The same one read of the kernel's links that the adapter list is built from.
    const auto snapshot = takeNetworkSnapshot();
    return snapshot && anyDialUpLinkConnected(*snapshot);
}

} // namespace morvale
