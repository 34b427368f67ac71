#include "net/dial_up_link.h"

#include <net/if.h>

namespace morvale {

bool isConnectedDialUpLink(unsigned linkFlags, bool holdsIpv4Address)
{
    if ((linkFlags & IFF_LOOPBACK) != 0 || (linkFlags & IFF_POINTOPOINT) == 0)
        return false;
    // IFF_RUNNING is the kernel's "operationally up": carrier present, which for a
    // tun device means a process holds it open.
    const unsigned connected = IFF_UP | IFF_RUNNING;
    return (linkFlags & connected) == connected && holdsIpv4Address;
}

} // namespace morvale
