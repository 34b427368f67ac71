#include "host/netlink/network_snapshot.h"

#include "host/netlink/host_libraries.h"

#include <algorithm>
#include <memory>

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>

namespace morvale {
namespace {

// Both are made only by the loaded library.
struct SocketFree {
    void operator()(nl_sock* socket) const { netlinkLibrary()->socketFree(socket); }
};
struct CacheFree {
    void operator()(nl_cache* cache) const { netlinkLibrary()->cacheFree(cache); }
};
using SocketPtr = std::unique_ptr<nl_sock, SocketFree>;
using CachePtr = std::unique_ptr<nl_cache, CacheFree>;

/// The first IPv4 address of a libnl address object, if it holds one.
std::optional<in_addr> ipv4Of(const NetlinkLibrary& nl, nl_addr* address)
{
    if (address == nullptr || nl.addrGetFamily(address) != AF_INET ||
        nl.addrGetLen(address) != sizeof(in_addr))
        return std::nullopt;
    in_addr out{};
    std::copy_n(static_cast<const std::uint8_t*>(nl.addrGetBinaryAddr(address)), sizeof out,
                reinterpret_cast<std::uint8_t*>(&out));
    return out;
}

std::vector<LinkFacts> readLinks(const NetlinkLibrary& nl, nl_cache* cache)
{
    std::vector<LinkFacts> links;
    for (nl_object* object = nl.cacheGetFirst(cache); object != nullptr; object = nl.cacheGetNext(object)) {
        auto* link = reinterpret_cast<rtnl_link*>(object);
        LinkFacts facts;
        facts.ifindex = nl.linkGetIfindex(link);
        if (const char* name = nl.linkGetName(link))
            facts.name = name;
        facts.flags = nl.linkGetFlags(link);
        facts.arpType = nl.linkGetArptype(link);
        if (nl_addr* hw = nl.linkGetAddr(link)) {
            const auto* bytes = static_cast<const std::uint8_t*>(nl.addrGetBinaryAddr(hw));
            facts.hwAddress.assign(bytes, bytes + nl.addrGetLen(hw));
        }
        if (const char* kind = nl.linkGetType(link))
            facts.kind = kind;
        links.push_back(std::move(facts));
    }
    // The kernel's dump order is not promised to follow the index; the index is.
    std::stable_sort(links.begin(), links.end(),
                     [](const LinkFacts& a, const LinkFacts& b) { return a.ifindex < b.ifindex; });
    return links;
}

std::vector<Ipv4AddressFacts> readAddresses(const NetlinkLibrary& nl, nl_cache* cache)
{
    std::vector<Ipv4AddressFacts> addresses;
    for (nl_object* object = nl.cacheGetFirst(cache); object != nullptr; object = nl.cacheGetNext(object)) {
        auto* address = reinterpret_cast<rtnl_addr*>(object);
        if (nl.addrGetAddressFamily(address) != AF_INET)
            continue;
        const auto local = ipv4Of(nl, nl.addrGetLocal(address));
        if (!local)
            continue;
        addresses.push_back({nl.addrGetIfindex(address), *local, nl.addrGetAddressPrefixlen(address),
                             static_cast<unsigned>(nl.addrGetFlags(address))});
    }
    return addresses;
}

std::vector<DefaultGatewayFacts> readDefaultGateways(const NetlinkLibrary& nl, nl_cache* cache)
{
    std::vector<DefaultGatewayFacts> mainTable;
    std::vector<DefaultGatewayFacts> otherTables;
    for (nl_object* object = nl.cacheGetFirst(cache); object != nullptr; object = nl.cacheGetNext(object)) {
        auto* route = reinterpret_cast<rtnl_route*>(object);
        if (nl.routeGetFamily(route) != AF_INET || nl.routeGetType(route) != RTN_UNICAST)
            continue;
        nl_addr* destination = nl.routeGetDst(route);
        if (destination != nullptr && nl.addrGetPrefixlen(destination) != 0)
            continue;
        auto& into = nl.routeGetTable(route) == RT_TABLE_MAIN ? mainTable : otherTables;
        const int hops = nl.routeGetNnexthops(route);
        for (int i = 0; i < hops; ++i) {
            rtnl_nexthop* hop = nl.routeNexthopN(route, i);
            const auto gateway = hop ? ipv4Of(nl, nl.routeNhGetGateway(hop)) : std::nullopt;
            if (gateway)
                into.push_back({nl.routeNhGetIfindex(hop), *gateway});
        }
    }
    mainTable.insert(mainTable.end(), otherTables.begin(), otherTables.end());
    return mainTable;
}

} // namespace

std::optional<NetworkSnapshot> takeNetworkSnapshot()
{
    const NetlinkLibrary* const library = netlinkLibrary();
    if (library == nullptr)
        return std::nullopt;
    const NetlinkLibrary& nl = *library;
    SocketPtr socket(nl.socketAlloc());
    if (!socket || nl.connect(socket.get(), NETLINK_ROUTE) < 0)
        return std::nullopt;

    nl_cache* raw = nullptr;
    if (nl.linkAllocCache(socket.get(), AF_UNSPEC, &raw) < 0)
        return std::nullopt;
    CachePtr links(raw);
    raw = nullptr;
    if (nl.addrAllocCache(socket.get(), &raw) < 0)
        return std::nullopt;
    CachePtr addresses(raw);
    raw = nullptr;
    if (nl.routeAllocCache(socket.get(), AF_INET, 0, &raw) < 0)
        return std::nullopt;
    CachePtr routes(raw);

    NetworkSnapshot snapshot;
    snapshot.links = readLinks(nl, links.get());
    snapshot.addresses = readAddresses(nl, addresses.get());
    snapshot.gateways = readDefaultGateways(nl, routes.get());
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
