#pragma once
// libnl (rtnetlink) and libudev, loaded when the first host query needs them
// instead of when the program starts. Linked the usual way they were loaded,
// relocated and initialised (libnl-route registers its object types in a hundred
// constructors) before the window could appear, for queries that only a command
// makes.

#include <libudev.h>
#include <netlink/addr.h>
#include <netlink/cache.h>
#include <netlink/netlink.h>
#include <netlink/route/addr.h>
#include <netlink/route/link.h>
#include <netlink/route/route.h>
#include <netlink/utils.h>

namespace morvale {

/// The calls of libnl-3 and libnl-route-3 that the host queries make.
struct NetlinkLibrary {
    decltype(&::nl_socket_alloc) socketAlloc;
    decltype(&::nl_socket_free) socketFree;
    decltype(&::nl_connect) connect;
    decltype(&::nl_cache_free) cacheFree;
    decltype(&::nl_cache_get_first) cacheGetFirst;
    decltype(&::nl_cache_get_next) cacheGetNext;
    decltype(&::nl_addr_get_family) addrGetFamily;
    decltype(&::nl_addr_get_len) addrGetLen;
    decltype(&::nl_addr_get_binary_addr) addrGetBinaryAddr;
    decltype(&::nl_addr_get_prefixlen) addrGetPrefixlen;
    decltype(&::nl_llproto2str) llproto2str;
    decltype(&::rtnl_link_alloc_cache) linkAllocCache;
    decltype(&::rtnl_link_get_ifindex) linkGetIfindex;
    decltype(&::rtnl_link_get_name) linkGetName;
    decltype(&::rtnl_link_get_flags) linkGetFlags;
    decltype(&::rtnl_link_get_arptype) linkGetArptype;
    decltype(&::rtnl_link_get_addr) linkGetAddr;
    decltype(&::rtnl_link_get_type) linkGetType;
    decltype(&::rtnl_addr_alloc_cache) addrAllocCache;
    decltype(&::rtnl_addr_get_family) addrGetAddressFamily;
    decltype(&::rtnl_addr_get_local) addrGetLocal;
    decltype(&::rtnl_addr_get_ifindex) addrGetIfindex;
    decltype(&::rtnl_addr_get_prefixlen) addrGetAddressPrefixlen;
    decltype(&::rtnl_addr_get_flags) addrGetFlags;
    decltype(&::rtnl_route_alloc_cache) routeAllocCache;
    decltype(&::rtnl_route_get_family) routeGetFamily;
    decltype(&::rtnl_route_get_type) routeGetType;
    decltype(&::rtnl_route_get_dst) routeGetDst;
    decltype(&::rtnl_route_get_table) routeGetTable;
    decltype(&::rtnl_route_get_nnexthops) routeGetNnexthops;
    decltype(&::rtnl_route_nexthop_n) routeNexthopN;
    decltype(&::rtnl_route_nh_get_gateway) routeNhGetGateway;
    decltype(&::rtnl_route_nh_get_ifindex) routeNhGetIfindex;
};

/// libnl-route-3 with libnl-3, loaded by the first call; nullptr when they cannot
/// be loaded, and then for the rest of the process.
const NetlinkLibrary* netlinkLibrary();

/// The calls of libudev that the adapter descriptions make.
struct UdevLibrary {
    decltype(&::udev_new) newContext;
    decltype(&::udev_unref) unref;
    decltype(&::udev_device_new_from_subsystem_sysname) deviceNewFromSubsystemSysname;
    decltype(&::udev_device_get_sysattr_value) deviceGetSysattrValue;
    decltype(&::udev_device_get_property_value) deviceGetPropertyValue;
    decltype(&::udev_device_unref) deviceUnref;
};

/// libudev, loaded by the first call; nullptr when it cannot be loaded, and then
/// for the rest of the process.
const UdevLibrary* udevLibrary();

} // namespace morvale
