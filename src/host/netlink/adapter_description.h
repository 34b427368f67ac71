#pragma once
// The human-readable name of an adapter: "<model or driver or kind> (<ifname>)".

#include "host/netlink/network_snapshot.h"

#include <string>

namespace morvale {

/// Where an adapter's name comes from, most specific first; any may be empty.
struct DescriptionSources {
    std::string hardwareModel; ///< the hardware database's model name
    std::string driver;        ///< the kernel driver's name
    std::string kind;          ///< the virtual link's kind (veth, bridge, tun...)
    std::string linkType;      ///< the link-layer type (ether, none...)
};

/// Shown when the system tells nothing about an adapter's nature.
inline constexpr const char* kUnknownAdapterName = "network adapter";

/// "<first non-empty source> (<interface name>)", never empty (UTF-8).
std::string composeDescription(const DescriptionSources& sources, const std::string& interfaceName);

/// Gathers the sources for one link from udev's hardware database, the driver's
/// ethtool answer and the link's own facts.
DescriptionSources describeLink(const LinkFacts& link);

} // namespace morvale
