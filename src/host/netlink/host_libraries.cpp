#include "host/netlink/host_libraries.h"

#include "text/posix/dynamic_library.h"

#include <optional>

namespace morvale {
namespace {

/// The libraries whose interfaces the headers above describe, by their ABI names.
constexpr const char* kNetlinkRouteSoname = "libnl-route-3.so.200";
constexpr const char* kUdevSoname = "libudev.so.1";

std::optional<NetlinkLibrary> loadNetlink()
{
    // libnl-route-3 brings libnl-3 along, and the look-up goes through both.
    NetlinkLibrary calls{};
    const auto bindAll = [](const DynamicSymbols& find, NetlinkLibrary& bound) {
        return find("nl_socket_alloc", bound.socketAlloc) && find("nl_socket_free", bound.socketFree) &&
               find("nl_connect", bound.connect) && find("nl_cache_free", bound.cacheFree) &&
               find("nl_cache_get_first", bound.cacheGetFirst) &&
               find("nl_cache_get_next", bound.cacheGetNext) &&
               find("nl_addr_get_family", bound.addrGetFamily) && find("nl_addr_get_len", bound.addrGetLen) &&
               find("nl_addr_get_binary_addr", bound.addrGetBinaryAddr) &&
               find("nl_addr_get_prefixlen", bound.addrGetPrefixlen) &&
               find("nl_llproto2str", bound.llproto2str) &&
               find("rtnl_link_alloc_cache", bound.linkAllocCache) &&
               find("rtnl_link_get_ifindex", bound.linkGetIfindex) &&
               find("rtnl_link_get_name", bound.linkGetName) &&
               find("rtnl_link_get_flags", bound.linkGetFlags) &&
               find("rtnl_link_get_arptype", bound.linkGetArptype) &&
               find("rtnl_link_get_addr", bound.linkGetAddr) &&
               find("rtnl_link_get_type", bound.linkGetType) &&
               find("rtnl_addr_alloc_cache", bound.addrAllocCache) &&
               find("rtnl_addr_get_family", bound.addrGetAddressFamily) &&
               find("rtnl_addr_get_local", bound.addrGetLocal) &&
               find("rtnl_addr_get_ifindex", bound.addrGetIfindex) &&
               find("rtnl_addr_get_prefixlen", bound.addrGetAddressPrefixlen) &&
               find("rtnl_addr_get_flags", bound.addrGetFlags) &&
               find("rtnl_route_alloc_cache", bound.routeAllocCache) &&
               find("rtnl_route_get_family", bound.routeGetFamily) &&
               find("rtnl_route_get_type", bound.routeGetType) &&
               find("rtnl_route_get_dst", bound.routeGetDst) &&
               find("rtnl_route_get_table", bound.routeGetTable) &&
               find("rtnl_route_get_nnexthops", bound.routeGetNnexthops) &&
               find("rtnl_route_nexthop_n", bound.routeNexthopN) &&
               find("rtnl_route_nh_get_gateway", bound.routeNhGetGateway) &&
               find("rtnl_route_nh_get_ifindex", bound.routeNhGetIfindex);
    };
    if (bindDynamicLibrary(kNetlinkRouteSoname, calls, bindAll) == nullptr)
        return std::nullopt;
    return calls;
}

std::optional<UdevLibrary> loadUdev()
{
    UdevLibrary calls{};
    const auto bindAll = [](const DynamicSymbols& find, UdevLibrary& bound) {
        return find("udev_new", bound.newContext) && find("udev_unref", bound.unref) &&
               find("udev_device_new_from_subsystem_sysname", bound.deviceNewFromSubsystemSysname) &&
               find("udev_device_get_sysattr_value", bound.deviceGetSysattrValue) &&
               find("udev_device_get_property_value", bound.deviceGetPropertyValue) &&
               find("udev_device_unref", bound.deviceUnref);
    };
    if (bindDynamicLibrary(kUdevSoname, calls, bindAll) == nullptr)
        return std::nullopt;
    return calls;
}

} // namespace

const NetlinkLibrary* netlinkLibrary()
{
    static const std::optional<NetlinkLibrary> library = loadNetlink();
    return library ? &*library : nullptr;
}

const UdevLibrary* udevLibrary()
{
    static const std::optional<UdevLibrary> library = loadUdev();
    return library ? &*library : nullptr;
}

} // namespace morvale
