#include "host/netlink/network_snapshot.h"

#include <algorithm>
#include <memory>

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <netlink/addr.h>
#include <netlink/cache.h>
#include <netlink/netlink.h>
#include <netlink/route/addr.h>
#include <netlink/route/link.h>
#include <netlink/route/route.h>

namespace morvale {
namespace {

struct SocketFree {
    void operator()(nl_sock* socket) const { nl_socket_free(socket); }
};
struct CacheFree {
    void operator()(nl_cache* cache) const { nl_cache_free(cache); }
};
using SocketPtr = std::unique_ptr<nl_sock, SocketFree>;
using CachePtr = std::unique_ptr<nl_cache, CacheFree>;

/// The first IPv4 address of a libnl address object, if it holds one.
std::optional<in_addr> ipv4Of(nl_addr* address)
{
    if (address == nullptr || nl_addr_get_family(address) != AF_INET ||
        nl_addr_get_len(address) != sizeof(in_addr))
        return std::nullopt;
    in_addr out{};
    std::copy_n(static_cast<const std::uint8_t*>(nl_addr_get_binary_addr(address)), sizeof out,
                reinterpret_cast<std::uint8_t*>(&out));
    return out;
}

std::vector<LinkFacts> readLinks(nl_cache* cache)
{
    std::vector<LinkFacts> links;
    for (nl_object* object = nl_cache_get_first(cache); object != nullptr;
         object = nl_cache_get_next(object)) {
        auto* link = reinterpret_cast<rtnl_link*>(object);
        LinkFacts facts;
        facts.ifindex = rtnl_link_get_ifindex(link);
        if (const char* name = rtnl_link_get_name(link))
            facts.name = name;
        facts.flags = rtnl_link_get_flags(link);
        facts.arpType = rtnl_link_get_arptype(link);
        if (nl_addr* hw = rtnl_link_get_addr(link)) {
            const auto* bytes = static_cast<const std::uint8_t*>(nl_addr_get_binary_addr(hw));
            facts.hwAddress.assign(bytes, bytes + nl_addr_get_len(hw));
        }
        if (const char* kind = rtnl_link_get_type(link))
            facts.kind = kind;
        links.push_back(std::move(facts));
    }
    // The kernel's dump order is not promised to follow the index; the index is.
    std::stable_sort(links.begin(), links.end(),
                     [](const LinkFacts& a, const LinkFacts& b) { return a.ifindex < b.ifindex; });
    return links;
}

std::vector<Ipv4AddressFacts> readAddresses(nl_cache* cache)
{
    std::vector<Ipv4AddressFacts> addresses;
    for (nl_object* object = nl_cache_get_first(cache); object != nullptr;
         object = nl_cache_get_next(object)) {
        auto* address = reinterpret_cast<rtnl_addr*>(object);
        if (rtnl_addr_get_family(address) != AF_INET)
            continue;
        const auto local = ipv4Of(rtnl_addr_get_local(address));
        if (!local)
            continue;
        addresses.push_back({rtnl_addr_get_ifindex(address), *local, rtnl_addr_get_prefixlen(address),
                             static_cast<unsigned>(rtnl_addr_get_flags(address))});
    }
    return addresses;
}

std::vector<DefaultGatewayFacts> readDefaultGateways(nl_cache* cache)
{
    std::vector<DefaultGatewayFacts> mainTable;
    std::vector<DefaultGatewayFacts> otherTables;
    for (nl_object* object = nl_cache_get_first(cache); object != nullptr;
         object = nl_cache_get_next(object)) {
        auto* route = reinterpret_cast<rtnl_route*>(object);
        if (rtnl_route_get_family(route) != AF_INET || rtnl_route_get_type(route) != RTN_UNICAST)
            continue;
        nl_addr* destination = rtnl_route_get_dst(route);
        if (destination != nullptr && nl_addr_get_prefixlen(destination) != 0)
            continue;
        auto& into = rtnl_route_get_table(route) == RT_TABLE_MAIN ? mainTable : otherTables;
        const int hops = rtnl_route_get_nnexthops(route);
        for (int i = 0; i < hops; ++i) {
            rtnl_nexthop* hop = rtnl_route_nexthop_n(route, i);
            const auto gateway = hop ? ipv4Of(rtnl_route_nh_get_gateway(hop)) : std::nullopt;
            if (gateway)
                into.push_back({rtnl_route_nh_get_ifindex(hop), *gateway});
        }
    }
    mainTable.insert(mainTable.end(), otherTables.begin(), otherTables.end());
    return mainTable;
}

} // namespace

std::optional<NetworkSnapshot> takeNetworkSnapshot()
{
    SocketPtr socket(nl_socket_alloc());
    if (!socket || nl_connect(socket.get(), NETLINK_ROUTE) < 0)
        return std::nullopt;

    nl_cache* raw = nullptr;
    if (rtnl_link_alloc_cache(socket.get(), AF_UNSPEC, &raw) < 0)
        return std::nullopt;
    CachePtr links(raw);
    raw = nullptr;
    if (rtnl_addr_alloc_cache(socket.get(), &raw) < 0)
        return std::nullopt;
    CachePtr addresses(raw);
    raw = nullptr;
    if (rtnl_route_alloc_cache(socket.get(), AF_INET, 0, &raw) < 0)
        return std::nullopt;
    CachePtr routes(raw);

    NetworkSnapshot snapshot;
    snapshot.links = readLinks(links.get());
    snapshot.addresses = readAddresses(addresses.get());
    snapshot.gateways = readDefaultGateways(routes.get());
    return snapshot;
}

std::vector<Ipv4AddressFacts> addressesOf(const NetworkSnapshot& snapshot, int ifindex)
{
    std::vector<Ipv4AddressFacts> out;
    for (const auto& address : snapshot.addresses)
        if (address.ifindex == ifindex)
            out.push_back(address);
    std::stable_partition(out.begin(), out.end(), [](const Ipv4AddressFacts& address) {
        return (address.flags & IFA_F_SECONDARY) == 0;
    });
    return out;
}

std::string dottedDecimal(in_addr address)
{
    char buffer[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address, buffer, sizeof buffer) == nullptr)
        return {};
    return buffer;
}

std::string netmaskOf(int prefixLength)
{
    const int bits = std::clamp(prefixLength, 0, 32);
    const std::uint32_t mask = bits == 0 ? 0U : ~std::uint32_t{0} << (32 - bits);
    in_addr address{};
    address.s_addr = htonl(mask);
    return dottedDecimal(address);
}

} // namespace morvale
