#pragma once
// Which IPv4 addresses stand for this host in its local address list.

#include "host/local_addresses.h"
#include "host/netlink/network_snapshot.h"

#include <cstddef>
#include <functional>
#include <vector>

#include <netinet/in.h>

namespace morvale {

/// True when `answer` is not empty and holds loopback (127.0.0.0/8) addresses only,
/// as a stock /etc/hosts gives for the host's own name (127.0.1.1).
bool answersLoopbackOnly(const std::vector<in_addr>& answer);

/// The addresses of the links that are up, loopback links left out: first those of
/// the connected dial-up links, then the others, each group in interface index
/// order and each link's primary address first.
std::vector<in_addr> upInterfaceAddresses(const NetworkSnapshot& snapshot);

/// The list to show: the resolver's `answer`, or, when it names loopback only and
/// the interfaces hold addresses, the interfaces' addresses (asked for only then).
/// Order and repeats are kept as given; at most kMaxLocalAddresses entries.
std::vector<in_addr> chooseLocalAddresses(const std::vector<in_addr>& answer,
                                          const std::function<std::vector<in_addr>()>& interfaceAddresses);

} // namespace morvale
