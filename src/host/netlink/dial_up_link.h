#pragma once
// What makes a network link count as a connected dial-up (remote-access) link.
// The online check and the order of the local address fallback both ask this.

#include "host/netlink/network_snapshot.h"

namespace morvale {

/// True for a point-to-point link (ppp, tun-mode VPN, WireGuard, GRE and other
/// tunnels) that is up, has carrier and holds an IPv4 address. `linkFlags` are the
/// link's IFF_* flags. Ethernet-like and loopback links never count.
bool isConnectedDialUpLink(unsigned linkFlags, bool holdsIpv4Address);

/// The same decision for a link of `snapshot`, with the addresses it holds there.
bool isConnectedDialUpLink(const NetworkSnapshot& snapshot, const LinkFacts& link);

/// True when any link of `snapshot` is a connected dial-up link.
bool anyDialUpLinkConnected(const NetworkSnapshot& snapshot);

} // namespace morvale
