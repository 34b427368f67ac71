#pragma once
// What makes a network link count as a connected dial-up (remote-access) link.

namespace morvale {

/// True for a point-to-point link (ppp, tun-mode VPN, WireGuard, GRE and other
/// tunnels) that is up, has carrier and holds an IPv4 address. `linkFlags` are the
/// link's IFF_* flags. Ethernet-like and loopback links never count.
bool isConnectedDialUpLink(unsigned linkFlags, bool holdsIpv4Address);

} // namespace morvale
