#include "host/netlink/dial_up_link.h"

#include <algorithm>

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

bool isConnectedDialUpLink(const NetworkSnapshot& snapshot, const LinkFacts& link)
{
    const bool holdsIpv4Address =
        std::any_of(snapshot.addresses.begin(), snapshot.addresses.end(),
                    [&](const Ipv4AddressFacts& address) { return address.ifindex == link.ifindex; });
    return isConnectedDialUpLink(link.flags, holdsIpv4Address);
}

bool anyDialUpLinkConnected(const NetworkSnapshot& snapshot)
{
    return std::any_of(snapshot.links.begin(), snapshot.links.end(),
                       [&](const LinkFacts& link) { return isConnectedDialUpLink(snapshot, link); });
}

} // namespace morvale
