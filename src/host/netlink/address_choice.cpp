#include "host/netlink/address_choice.h"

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

std::vector<in_addr> firstDistinct(const std::vector<in_addr>& addresses)
{
    std::vector<in_addr> out;
    for (const auto& address : addresses) {
        if (out.size() >= kMaxLocalAddresses)
            break;
        const bool seen = std::any_of(out.begin(), out.end(),
                                      [&](const in_addr& kept) { return kept.s_addr == address.s_addr; });
        if (!seen)
            out.push_back(address);
    }
    return out;
}

} // namespace

bool answersLoopbackOnly(const std::vector<in_addr>& answer)
{
    return !answer.empty() && std::all_of(answer.begin(), answer.end(), isLoopback);
}

std::vector<in_addr> upInterfaceAddresses(const NetworkSnapshot& snapshot)
{
    std::vector<in_addr> out;
    for (const auto& link : snapshot.links) {
        if ((link.flags & IFF_UP) == 0 || (link.flags & IFF_LOOPBACK) != 0)
            continue;
        for (const auto& address : addressesOf(snapshot, link.ifindex))
            out.push_back(address.local);
    }
    return out;
}

std::vector<in_addr> chooseLocalAddresses(const std::vector<in_addr>& answer,
                                          const std::function<std::vector<in_addr>()>& interfaceAddresses)
{
    if (answersLoopbackOnly(answer)) {
        // With no interface address at all, the resolver's loopback answer is
        // still the truth about this host, so it stands.
        auto fromInterfaces = firstDistinct(interfaceAddresses());
        if (!fromInterfaces.empty())
            return fromInterfaces;
    }
    return firstDistinct(answer);
}

} // namespace morvale
