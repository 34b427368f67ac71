#include "net/online.h"

#include "net/dial_up_link.h"

#include <memory>
#include <set>

#include <netlink/cache.h>
#include <netlink/netlink.h>
#include <netlink/route/addr.h>
#include <netlink/route/link.h>

namespace morvale {
namespace {

struct SocketFree {
    void operator()(nl_sock* socket) const { nl_socket_free(socket); }
};
struct CacheFree {
    void operator()(nl_cache* cache) const { nl_cache_free(cache); }
};

} // namespace

bool isOnline()
{
    std::unique_ptr<nl_sock, SocketFree> socket(nl_socket_alloc());
    if (!socket || nl_connect(socket.get(), NETLINK_ROUTE) < 0)
        return false;
    nl_cache* raw = nullptr;
    if (rtnl_link_alloc_cache(socket.get(), AF_UNSPEC, &raw) < 0)
        return false;
    std::unique_ptr<nl_cache, CacheFree> links(raw);
    raw = nullptr;
    if (rtnl_addr_alloc_cache(socket.get(), &raw) < 0)
        return false;
    std::unique_ptr<nl_cache, CacheFree> addresses(raw);

    std::set<int> withIpv4;
    for (nl_object* object = nl_cache_get_first(addresses.get()); object != nullptr;
         object = nl_cache_get_next(object)) {
        auto* address = reinterpret_cast<rtnl_addr*>(object);
        if (rtnl_addr_get_family(address) == AF_INET)
            withIpv4.insert(rtnl_addr_get_ifindex(address));
    }
    for (nl_object* object = nl_cache_get_first(links.get()); object != nullptr;
         object = nl_cache_get_next(object)) {
        auto* link = reinterpret_cast<rtnl_link*>(object);
        if (isConnectedDialUpLink(rtnl_link_get_flags(link),
                                  withIpv4.count(rtnl_link_get_ifindex(link)) != 0))
            return true;
    }
    return false;
}

} // namespace morvale
