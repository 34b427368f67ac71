#pragma once
// One read of the kernel's links, IPv4 addresses and IPv4 default routes over
// rtnetlink, copied into plain values so that no libnl object outlives the read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <netinet/in.h>

namespace morvale {

/// One network interface as rtnetlink reports it.
struct LinkFacts {
    int ifindex = 0;
    std::string name;
    unsigned flags = 0;                  ///< IFF_* flags
    unsigned arpType = 0;                ///< ARPHRD_* link-layer type
    std::vector<std::uint8_t> hwAddress; ///< empty when the link has none
    std::string kind;                    ///< IFLA_INFO_KIND ("veth", "bridge"...), may be empty
};

/// One IPv4 address of an interface.
struct Ipv4AddressFacts {
    int ifindex = 0;
    in_addr local{};
    int prefixLength = 0;
    unsigned flags = 0; ///< IFA_F_* flags (secondary, permanent...)
};

/// One gateway of an IPv4 default route.
struct DefaultGatewayFacts {
    int ifindex = 0;
    in_addr gateway{};
};

/// Everything one query needs, in the order the rest of the module relies on.
struct NetworkSnapshot {
    std::vector<LinkFacts> links;              ///< by interface index, ascending
    std::vector<Ipv4AddressFacts> addresses;   ///< in the kernel's order
    std::vector<DefaultGatewayFacts> gateways; ///< main routing table first, else kernel order
};

/// Reads the kernel's current state; nothing when any part of the read fails.
std::optional<NetworkSnapshot> takeNetworkSnapshot();

/// The IPv4 addresses of the link `ifindex`, primary first, in snapshot order.
std::vector<Ipv4AddressFacts> addressesOf(const NetworkSnapshot& snapshot, int ifindex);

/// Dotted-decimal text of an IPv4 address ("10.0.0.5").
std::string dottedDecimal(in_addr address);

/// The dotted-decimal netmask of a prefix length (24 gives "255.255.255.0").
std::string netmaskOf(int prefixLength);

} // namespace morvale
