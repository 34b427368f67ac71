#include "host/host_name.h"

#include "host/local_addresses.h"
#include "host/netlink/address_choice.h"
#include "host/netlink/network_snapshot.h"

#include <memory>
#include <optional>
#include <string>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace morvale {
namespace {

/// Room for any host name Linux allows (64 bytes) with its terminator, and more.
constexpr std::size_t kHostNameBufferBytes = 256;

/// The kernel's host name, whole, or nothing when the call fails.
std::optional<std::string> systemHostName()
{
    char buffer[kHostNameBufferBytes] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return std::nullopt;
    return std::string(buffer);
}

struct AddrInfoFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

/// The resolver's IPv4 addresses for `name`, in its order; empty when it has none.
std::vector<in_addr> resolveIpv4(const std::string& name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one entry per address, not one per socket type
    addrinfo* raw = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &raw) != 0)
        return {};
    std::unique_ptr<addrinfo, AddrInfoFree> list(raw);
    std::vector<in_addr> out;
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr ||
            entry->ai_addrlen < sizeof(sockaddr_in))
            continue;
        out.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
    }
    return out;
}

} // namespace

Text getHostName()
{
    const auto name = systemHostName();
    return name ? Text(*name) : Text();
}

TextList getLocalAddresses()
{
    const auto name = systemHostName();
    if (!name || name->empty())
        return {};
    const auto chosen = chooseLocalAddresses(resolveIpv4(*name), [] {
        const auto snapshot = takeNetworkSnapshot();
        return snapshot ? upInterfaceAddresses(*snapshot) : std::vector<in_addr>{};
    });
    TextList list;
    for (const auto& address : chosen)
        list.append(Text(dottedDecimal(address)));
    return list;
}

} // namespace morvale
