#include "host/netlink/address_choice.h"

#include "host/netlink/dial_up_link.h"

#include <algorithm>

#include <arpa/inet.h>
#include <net/if.h>

namespace morvale {
namespace {

/// The 127.0.0.0/8 block, host byte order.
constexpr std::uint32_t kLoopbackNet = 0x7F000000U;
constexpr std::uint32_t kLoopbackMask = 0xFF000000U;

bool isLoopback(in_addr address)
{
    return (ntohl(address.s_addr) & kLoopbackMask) == kLoopbackNet;
}

/// The first kMaxLocalAddresses of `addresses`, in their order and with their
/// repeats: a name listed twice with one address keeps both entries.
std::vector<in_addr> firstEntries(std::vector<in_addr> addresses)
{
    if (addresses.size() > kMaxLocalAddresses)
        addresses.resize(kMaxLocalAddresses);
    return addresses;
}

} // namespace

bool answersLoopbackOnly(const std::vector<in_addr>& answer)
{
    return !answer.empty() && std::all_of(answer.begin(), answer.end(), isLoopback);
}

std::vector<in_addr> upInterfaceAddresses(const NetworkSnapshot& snapshot)
{
    // The composite commands show entry 2 while a dial-up link is connected and
    // entry 1 otherwise. With the dial-up links' addresses first, entry 2 is the
    // local network's address in the usual case of one dial-up link holding one
    // address, and entry 1 is when no dial-up link is up.
    std::vector<in_addr> dialUp;
    std::vector<in_addr> others;
    for (const auto& link : snapshot.links) {
        if ((link.flags & IFF_UP) == 0 || (link.flags & IFF_LOOPBACK) != 0)
            continue;
        auto& into = isConnectedDialUpLink(snapshot, link) ? dialUp : others;
        for (const auto& address : addressesOf(snapshot, link.ifindex))
            into.push_back(address.local);
    }
    dialUp.insert(dialUp.end(), others.begin(), others.end());
    return dialUp;
}

std::vector<in_addr> chooseLocalAddresses(const std::vector<in_addr>& answer,
                                          const std::function<std::vector<in_addr>()>& interfaceAddresses)
{
    if (answersLoopbackOnly(answer)) {
        // With no interface address at all, the resolver's loopback answer is
        // still the truth about this host, so it stands.
        auto fromInterfaces = firstEntries(interfaceAddresses());
        if (!fromInterfaces.empty())
            return fromInterfaces;
    }
    return firstEntries(answer);
}

} // namespace morvale
