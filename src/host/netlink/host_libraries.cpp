#include "host/netlink/host_libraries.h"

#include <dlfcn.h>

#include <cstring>
#include <optional>

namespace morvale {
namespace {

/// The libraries whose interfaces the headers above describe, by their ABI names.
constexpr const char* kNetlinkRouteSoname = "libnl-route-3.so.200";
constexpr const char* kUdevSoname = "libudev.so.1";

/// Sets `call` to the function `name` of `library` or of a library it depends on;
/// false when there is none.
template <typename Call> bool find(void* library, const char* name, Call& call)
{
    void* const symbol = ::dlsym(library, name);
    // POSIX guarantees that a function's address survives the trip through void*.
    std::memcpy(&call, &symbol, sizeof call);
    return symbol != nullptr;
}

/// Bound lazily, as linked libraries would be: only the calls made get resolved.
void* open(const char* soname)
{
    return ::dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
}

std::optional<NetlinkLibrary> loadNetlink()
{
    // libnl-route-3 brings libnl-3 along, and dlsym looks through both.
    void* const library = open(kNetlinkRouteSoname);
    if (library == nullptr)
        return std::nullopt;
    NetlinkLibrary calls{};
    const bool found = find(library, "nl_socket_alloc", calls.socketAlloc) &&
                       find(library, "nl_socket_free", calls.socketFree) &&
                       find(library, "nl_connect", calls.connect) &&
                       find(library, "nl_cache_free", calls.cacheFree) &&
                       find(library, "nl_cache_get_first", calls.cacheGetFirst) &&
                       find(library, "nl_cache_get_next", calls.cacheGetNext) &&
                       find(library, "nl_addr_get_family", calls.addrGetFamily) &&
                       find(library, "nl_addr_get_len", calls.addrGetLen) &&
                       find(library, "nl_addr_get_binary_addr", calls.addrGetBinaryAddr) &&
                       find(library, "nl_addr_get_prefixlen", calls.addrGetPrefixlen) &&
                       find(library, "nl_llproto2str", calls.llproto2str) &&
                       find(library, "rtnl_link_alloc_cache", calls.linkAllocCache) &&
                       find(library, "rtnl_link_get_ifindex", calls.linkGetIfindex) &&
                       find(library, "rtnl_link_get_name", calls.linkGetName) &&
                       find(library, "rtnl_link_get_flags", calls.linkGetFlags) &&
                       find(library, "rtnl_link_get_arptype", calls.linkGetArptype) &&
                       find(library, "rtnl_link_get_addr", calls.linkGetAddr) &&
                       find(library, "rtnl_link_get_type", calls.linkGetType) &&
                       find(library, "rtnl_addr_alloc_cache", calls.addrAllocCache) &&
                       find(library, "rtnl_addr_get_family", calls.addrGetAddressFamily) &&
                       find(library, "rtnl_addr_get_local", calls.addrGetLocal) &&
                       find(library, "rtnl_addr_get_ifindex", calls.addrGetIfindex) &&
                       find(library, "rtnl_addr_get_prefixlen", calls.addrGetAddressPrefixlen) &&
                       find(library, "rtnl_addr_get_flags", calls.addrGetFlags) &&
                       find(library, "rtnl_route_alloc_cache", calls.routeAllocCache) &&
                       find(library, "rtnl_route_get_family", calls.routeGetFamily) &&
                       find(library, "rtnl_route_get_type", calls.routeGetType) &&
                       find(library, "rtnl_route_get_dst", calls.routeGetDst) &&
                       find(library, "rtnl_route_get_table", calls.routeGetTable) &&
                       find(library, "rtnl_route_get_nnexthops", calls.routeGetNnexthops) &&
                       find(library, "rtnl_route_nexthop_n", calls.routeNexthopN) &&
                       find(library, "rtnl_route_nh_get_gateway", calls.routeNhGetGateway) &&
                       find(library, "rtnl_route_nh_get_ifindex", calls.routeNhGetIfindex);
    if (!found) {
        ::dlclose(library);
        return std::nullopt;
    }
    return calls;
}

std::optional<UdevLibrary> loadUdev()
{
    void* const library = open(kUdevSoname);
    if (library == nullptr)
        return std::nullopt;
    UdevLibrary calls{};
    const bool found =
        find(library, "udev_new", calls.newContext) && find(library, "udev_unref", calls.unref) &&
        find(library, "udev_device_new_from_subsystem_sysname", calls.deviceNewFromSubsystemSysname) &&
        find(library, "udev_device_get_sysattr_value", calls.deviceGetSysattrValue) &&
        find(library, "udev_device_get_property_value", calls.deviceGetPropertyValue) &&
        find(library, "udev_device_unref", calls.deviceUnref);
    if (!found) {
        ::dlclose(library);
        return std::nullopt;
    }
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
